/*
 * Turns the live object trees into JSON by recursion: the scene walk starts at the active roots,
 * and each node appends its active children. An inactive object therefore drops out with its whole
 * subtree. Scene objects are only read, and no state is kept between calls, so a file holds the
 * tree as it was when written.
 */
#include "engine/input/UiDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ObjectPath.h"
#include "engine/storage/FileIO.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::string UiDump::TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must release it with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails, the raw type name is used instead.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // For a template, only the colons before the first '<' belong to its own namespaces:
    // "a::Box<b::C>" gives "Box<b::C>", where a search from the end would give "C>".
    if (const auto angle = name.find('<'); angle != std::string::npos) {
        const auto colons = name.rfind("::", angle);
        return colons == std::string::npos ? name : name.substr(colons + 2);
    }
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

nlohmann::json UiDump::Node(const GameObject& object) {
    nlohmann::json node;
    node["name"] = object.name();
    node["path"] = ObjectPath::Of(&object);
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.components()) {
        if (!c->IsAlive()) continue;
        // typeid on a reference to a polymorphic class gives the type of the actual object, so a
        // derived component is listed under its own class.
        const Component& component = *c;
        components.push_back(TypeName(typeid(component)));
    }
    node["components"] = std::move(components);

    Vector3 corners[4];
    object.transform()->GetWorldCorners(corners);
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    // Minimum and maximum over the four corners hold for rotated or flipped rectangles too:
    // corners (10,0), (0,10), (-10,0), (0,-10) give x -10, y -10, width 20, height 20.
    for (const Vector3& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    node["rect"] = {{"x", x0}, {"y", y0}, {"width", x1 - x0}, {"height", y1 - y0}};

    // Each key is written only if its component is found, so a missing key differs from an empty
    // text or a false value.
    if (const Text* text = object.GetComponent<Text>()) node["text"] = text->text();
    if (const InputField* field = object.GetComponent<InputField>()) node["input"] = field->text();
    if (const Selectable* s = object.GetComponent<Selectable>()) node["interactable"] = s->IsInteractable();
    if (const Toggle* t = object.GetComponent<Toggle>()) node["isOn"] = t->isOn();
    if (const Slider* s = object.GetComponent<Slider>()) node["value"] = s->value();

    nlohmann::json children = nlohmann::json::array();
    // The activity test is made here, before the call: Node describes whatever object it is given,
    // even an inactive one.
    for (Transform* child : object.transform()->children())
        if (child->gameObject()->activeInHierarchy()) children.push_back(Node(*child->gameObject()));
    node["children"] = std::move(children);
    return node;
}

nlohmann::json UiDump::Tree() {
    nlohmann::json scenes = nlohmann::json::array();
    auto add = [&](Scene* scene) {
        if (!scene) return;
        nlohmann::json objects = nlohmann::json::array();
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->activeInHierarchy()) objects.push_back(Node(*root));
        // A scene without active roots is still listed, with an empty array.
        scenes.push_back({{"name", scene->name()}, {"objects", std::move(objects)}});
    };
    for (int i = 0; i < SceneManager::sceneCount(); ++i) add(SceneManager::GetSceneAt(i));
    add(SceneManager::PersistentScene());
    return {{"scenes", std::move(scenes)}};
}

bool UiDump::WriteFile(const std::string& path, std::string& error) {
    // Labels may hold bytes that are not UTF-8: replace them rather than fail the dump.
    const std::string text = Tree().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const Status result = FileIO::WriteAllText(path, text + "\n");
    // error is set only on failure; on success it keeps its earlier content.
    if (!result) error = result.Message();
    return result.Ok();
}

}  // namespace engine
