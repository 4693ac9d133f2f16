/*
 * Prepares what the offer tests share: a hub that accepts the test server's certificate, picture
 * addresses that succeed or fail in a known way, and an opener that records addresses where a
 * device would open them. A derived fixture calls this SetUp first, because the hub pointer is
 * null until then, and adds its own components to the hub's object. The picture and popup helpers
 * give tests the exact bytes served and a complete popup to fill.
 */
#pragma once
// The features hub on the fake clock with an https picture server, for the kit's offers.

#include <cstdint>
#include <string>
#include <vector>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/SAFManager.h"
#include "ads/features/SAFPopUp.h"
#include "engine/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/net/Picture.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "platform/vendors/StoreStandIn.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

namespace korvel::test {

class KitFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::vendors::StoreStandIn::Shared().Reset();
        platform::vendors::AnalyticsStandIn::Shared().Reset();
        // Returning true tells the caller that the address was opened.
        platform::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        auto* object = engine::GameObject::Create("SAFManager");
        hub = object->AddComponent<StandaloneFeatures::SAFManager>();
        hub->caFile = certificate.certFile();
        server.Reply("GET", "/picture.png", 200, Png(), "image/png");
        server.Reply("GET", "/other.png", 200, Png(3), "image/png");
        // The download itself succeeds and only decoding can fail, which differs from an address
        // with no reply set.
        server.Reply("GET", "/broken.png", 200, "not a picture", "image/png");
    }
    void TearDown() override {
        // The opener captures this fixture, so it is replaced before the fixture goes away.
        platform::Device::SetUrlOpener({});
        EngineFixture::TearDown();
    }

    /// A small PNG picture `side` pixels wide and tall.
    static std::string Png(int side = 2) {
        // Four bytes a pixel, all 200: side 2 needs 16 bytes and side 3 needs 36.
        platform::Picture picture{side, side, std::vector<std::uint8_t>(std::size_t(side * side * 4), 200)};
        const auto png = platform::EncodePng(picture);
        return std::string(png.Value().begin(), png.Value().end());
    }
    static std::vector<std::uint8_t> PngBytes(int side = 2) {
        // Kept in a variable because both iterators must come from the same string; two calls
        // would give two.
        const std::string png = Png(side);
        return {png.begin(), png.end()};
    }
    /// A popup with every element, hidden, as scene data makes it.
    StandaloneFeatures::SAFPopUp* MakePopup() {
        auto* object = engine::GameObject::Create("Popup");
        auto* popup = object->AddComponent<StandaloneFeatures::SAFPopUp>();
        popup->m_Logo = engine::GameObject::Create("Logo", object->transform())->AddComponent<engine::Image>();
        popup->m_Title = engine::GameObject::Create("Title", object->transform())->AddComponent<engine::Text>();
        popup->m_Message = engine::GameObject::Create("Message", object->transform())->AddComponent<engine::Text>();
        popup->m_CancelableButton =
            engine::GameObject::Create("Cancel", object->transform())->AddComponent<engine::Button>();
        popup->m_LinkButton = engine::GameObject::Create("Link", object->transform())->AddComponent<engine::Button>();
        // Hidden last, once every element is attached, so a test can tell that showing it was the
        // code's doing.
        object->SetActive(false);
        return popup;
    }

    // Declared before the server, which takes its address: members are built in this order and
    // destroyed in reverse, so the certificate outlives the server.
    TestCertificate certificate;
    TestHttpServer server{&certificate};
    StandaloneFeatures::SAFManager* hub = nullptr;
    std::vector<std::string> opened;
};

}  // namespace korvel::test
