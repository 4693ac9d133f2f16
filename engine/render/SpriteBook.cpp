/*
 * Turns a sprite id such as "card/simple/H/10" into an image and keeps it for later calls. An id
 * is split at its slashes, checked, and passed to a function in art; an empty image coming back
 * means the id has no drawing, and the shared fallback takes its place. Drawings that can be made
 * again and pictures handed in at run time sit in two maps of one process-wide cache. That cache
 * has no lock: Prepare draws on worker threads but reads and fills the maps on the calling thread
 * alone, so calls that use the cache must not overlap.
 */
#include "engine/render/SpriteBook.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <thread>
#include <unordered_map>

#include "engine/render/SpriteArt.h"

namespace engine::render {

namespace {

// The result has at least one part, so p[0] in DrawKnown exists even for an empty id. A trailing
// slash gives an empty last part: "card/" becomes "card" and "". For the last part slash is npos,
// and substr cuts the oversized count to what is left.
std::vector<std::string> Split(const std::string& id) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = id.find('/', start);
        parts.push_back(id.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Nine characters at most keep the value within int, and the end check refuses trailing text such
// as "12a". from_chars accepts a minus sign, so callers test the lower bound themselves.
bool Number(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "Q" and "12" both give 12, yet ids written the two ways are separate cache entries, since the
// cache is keyed by the id's text.
int CardValue(const std::string& s) {
    if (s == "J") return 11;
    if (s == "Q") return 12;
    if (s == "K") return 13;
    if (s == "A") return 14;
    int v = 0;
    return Number(s, v) && v >= 2 && v <= 14 ? v : -1;
}

char SuitLetter(const std::string& s) {
    return s.size() == 1 && std::string("SHDC").find(s[0]) != std::string::npos ? s[0] : 0;
}

// Touches no cache, which lets Prepare run it on several threads at once. A known family with the
// wrong number of parts or a value out of range falls through to the empty image at the end.
Image DrawKnown(const std::string& id) {
    const auto p = Split(id);
    const std::size_t n = p.size();
    int index = 0;
    const std::string& family = p[0];
    if (family == "card") {
        if (n == 2 && p[1] == "placeholder") return art::CardPlaceholder();
        if (n == 2 && p[1] == "blank") return art::CardBlank();
        if (n == 2 && p[1] == "shade") return art::CardShade();
        if (n == 4 && (p[1] == "simple" || p[1] == "detailed") && SuitLetter(p[2]) && CardValue(p[3]) > 0)
            return art::Card(p[1] == "detailed", SuitLetter(p[2]), CardValue(p[3]));
    } else if (family == "court") {
        if (n == 3 && SuitLetter(p[1]) && CardValue(p[2]) >= 11)
            return art::Court(SuitLetter(p[1]), CardValue(p[2]), 160, 224);
    } else if (family == "back") {
        if (n == 2 && Number(p[1], index) && index >= 0) return art::Back(index);
    } else if (family == "avatar") {
        if (n == 2 && Number(p[1], index) && index >= 500) return art::Avatar(index);
    } else if (family == "char") {
        if (n == 3 && Number(p[1], index) && index >= 0 && index < 8) return art::Character(index, p[2]);
    } else if (family == "frame") {
        if (n == 2 && Number(p[1], index) && index >= 0) return art::Frame(index);
    } else if (family == "bg") {
        if (n == 2 && Number(p[1], index) && index >= 0) return art::Background(index);
    } else if (family == "badge") {
        if (n == 2) return art::Badge(p[1]);
    } else if (family == "bar") {
        if (n == 2) return art::Bar(p[1]);
    } else if (family == "suit" || family == "pip") {
        if (n == 2 && SuitLetter(p[1])) return art::SuitMark(SuitLetter(p[1]));
    } else if (family == "coin") {
        if (n == 1) return art::Coin(false);
        if (n == 2 && p[1] == "stack") return art::Coin(true);
    } else if (family == "star") {
        if (n == 1) return art::StarSprite(false);
        if (n == 2 && p[1] == "empty") return art::StarSprite(true);
    } else if (family == "dealer") {
        if (n == 1) return art::Dealer();
    } else if (family == "ribbon") {
        if (n <= 2) return art::Ribbon(n == 2 ? p[1] : "red");
    } else if (family == "icon") {
        if (n == 2) return art::Icon(p[1]);
    } else if (family == "ui") {
        if (n == 2) return art::Ui(p[1]);
    } else if (family == "fx") {
        if (n == 2) return art::Fx(p[1]);
    }
    return {};
}

// Both maps hand out references to their values, which unordered_map keeps valid while other
// entries are added; erasing the entry ends them.
struct Cache {
    std::unordered_map<std::string, Image> images;
    std::unordered_map<std::string, Image> pictures;  // AddPicture's, which no drawing can make again
    std::uint64_t nextPicture = 0;
    Image fallback;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

// Works past both maps, so an id such as "remote/0" gives the fallback here even while Get still
// finds its picture.
Image SpriteBook::Draw(const std::string& id, bool* known) {
    Image image = DrawKnown(id);
    if (known) *known = !image.empty();
    return image.empty() ? art::Fallback() : image;
}

// Compares addresses, not pixels: Get returns the cache's own fallback object for an unknown id.
// The call draws and caches the id as a side effect.
bool SpriteBook::IsKnown(const std::string& id) {
    const Image& image = Get(id);
    return &image != &TheCache().fallback;
}

const Image& SpriteBook::Get(const std::string& id) {
    auto& cache = TheCache();
    if (auto it = cache.pictures.find(id); it != cache.pictures.end()) return it->second;
    if (auto it = cache.images.find(id); it != cache.images.end())
        return it->second.empty() ? cache.fallback : it->second;
    Image image = DrawKnown(id);
    // The fallback must exist before an empty entry can be returned, because the lookup above
    // hands it out without making it.
    if (image.empty() && cache.fallback.empty()) cache.fallback = art::Fallback();
    // Unknown ids are remembered as empty entries, so they are parsed once and all share the fallback.
    auto it = cache.images.emplace(id, std::move(image)).first;
    return it->second.empty() ? cache.fallback : it->second;
}

// Collects the ids not cached, draws them in parallel into a local vector, then moves the results
// into the cache once the threads have ended.
void SpriteBook::Prepare(std::span<const std::string> ids) {
    auto& cache = TheCache();
    std::vector<std::string> missing;
    for (const std::string& id : ids)
        if (!cache.images.contains(id) && !cache.pictures.contains(id) &&
            std::find(missing.begin(), missing.end(), id) == missing.end())
            missing.push_back(id);
    if (missing.size() < 2) return;  // Get draws a single one as fast
    // Sized before the threads start, so the vector never moves and each drawing goes to its own
    // slot without a lock.
    std::vector<Image> drawn(missing.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The shared counter hands out each index once. With three missing ids the threads get 0,
        // 1 and 2 between them, and a thread that gets 3 or more stops.
        for (std::size_t i; (i = next++) < missing.size();) drawn[i] = DrawKnown(missing[i]);
    };
    // The calling thread works too, hence the two subtractions: ten ids on four hardware threads
    // give min(9, 3) = 3 helpers. hardware_concurrency may return 0, which max turns into 1,
    // leaving no helpers.
    const std::size_t helpers =
        std::min<std::size_t>(missing.size() - 1, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < std::min<std::size_t>(helpers, 7); ++t) threads.emplace_back(work);
    work();
    // Must come before the results are read; a helper may still be drawing after work() has
    // returned here.
    threads.clear();  // joins
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (drawn[i].empty() && cache.fallback.empty()) cache.fallback = art::Fallback();
        cache.images.emplace(std::move(missing[i]), std::move(drawn[i]));
    }
}

void SpriteBook::Release(const std::string& id) {
    TheCache().images.erase(id);
}

void SpriteBook::Clear() {
    TheCache().images.clear();
}

std::string SpriteBook::AddPicture(Image image) {
    auto& cache = TheCache();
    std::string id = "remote/" + std::to_string(cache.nextPicture++);
    if (image.empty()) {
        if (cache.fallback.empty()) cache.fallback = art::Fallback();
        // Get returns a picture without testing for empty, so an empty one is replaced by a copy
        // of the fallback. IsKnown then answers true for it, as the copy has its own address.
        image = cache.fallback;
    }
    cache.pictures.emplace(id, std::move(image));
    return id;
}

// Later Get calls find no family named remote, store an empty entry in images and return the
// fallback.
void SpriteBook::RemovePicture(const std::string& id) {
    TheCache().pictures.erase(id);
}

std::size_t SpriteBook::cachedCount() {
    return TheCache().images.size();
}

const std::vector<std::string>& SpriteBook::IconNames() {
    static const std::vector<std::string> names = {
        "settings",    "close",        "back",  "home",    "play",   "pause",   "sound",        "sound_off", "music",
        "music_off",   "vibrate",      "shop",  "profile", "chat",   "emoji",   "info",         "help",      "share",
        "leaderboard", "achievements", "gift",  "video",   "plus",   "minus",   "check",        "lock",      "refresh",
        "menu",        "exit",         "coin",  "trophy",  "timer",  "hint",    "notification", "mail",      "edit",
        "star",        "heart",        "rules", "friends", "online", "offline", "rate",         "privacy",   "language",
        "next",        "search",       "send",  "trump",   "cards"};
    return names;
}

const std::vector<std::string>& SpriteBook::Reactions() {
    static const std::vector<std::string> names = {"idle", "smile", "laughing", "angry", "cry", "surprise"};
    return names;
}

std::vector<std::string> SpriteBook::SampleIds() {
    std::vector<std::string> ids = {"card/simple/S/7",
                                    "card/simple/H/10",
                                    "card/detailed/D/9",
                                    "card/detailed/C/K",
                                    "card/simple/H/A",
                                    "card/detailed/S/J",
                                    "card/simple/D/12",
                                    "card/placeholder",
                                    "card/blank",
                                    "card/shade",
                                    "court/H/13",
                                    "back/0",
                                    "back/7",
                                    "avatar/500",
                                    "avatar/517",
                                    "char/0/idle",
                                    "char/7/surprise",
                                    "frame/0",
                                    "frame/5",
                                    "bg/0",
                                    "bg/3",
                                    "badge/bronze",
                                    "badge/silver",
                                    "badge/gold",
                                    "badge/locked",
                                    "bar/bronze",
                                    "bar/silver",
                                    "bar/gold",
                                    "suit/S",
                                    "suit/H",
                                    "suit/D",
                                    "suit/C",
                                    "pip/H",
                                    "coin",
                                    "coin/stack",
                                    "star",
                                    "star/empty",
                                    "dealer",
                                    "ribbon",
                                    "ribbon/blue",
                                    "ui/round",
                                    "ui/circle",
                                    "ui/glow",
                                    "fx/spark",
                                    "fx/confetti"};
    for (const auto& r : Reactions()) ids.push_back("char/3/" + r);
    for (const auto& icon : IconNames()) ids.push_back("icon/" + icon);
    return ids;
}

Vector2 SpriteBook::PipCell(int cell) {
    // Columns at 0.3, 0.5 and 0.7 of the width; four rows on the sides, three in the centre.
    static const Vector2 cells[13] = {{0.3f, 0.2f}, {0.3f, 0.4f}, {0.3f, 0.6f}, {0.3f, 0.8f}, {0.5f, 0.3f},
                                      {0.5f, 0.5f}, {0.5f, 0.7f}, {0.7f, 0.2f}, {0.7f, 0.4f}, {0.7f, 0.6f},
                                      {0.7f, 0.8f}, {0.3f, 0.5f}, {0.7f, 0.5f}};
    // A cell outside 0..12 lands in the centre of the card, the same place as cell 5.
    return cell >= 0 && cell < 13 ? cells[cell] : Vector2{0.5f, 0.5f};
}

// Each list holds as many cells as the value. Seven is the four corners (0, 3, 7, 10), the middles
// of the side columns (11, 12) and one upper centre cell (4).
std::vector<int> SpriteBook::PipPattern(int value) {
    switch (value) {
        case 2:
            return {4, 6};
        case 3:
            return {4, 5, 6};
        case 4:
            return {0, 3, 7, 10};
        case 5:
            return {0, 3, 5, 7, 10};
        case 6:
            return {0, 3, 7, 10, 11, 12};
        case 7:
            return {0, 3, 4, 7, 10, 11, 12};
        case 8:
            return {0, 3, 4, 6, 7, 10, 11, 12};
        case 9:
            return {0, 1, 2, 3, 5, 7, 8, 9, 10};
        case 10:
            return {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
        default:
            return {};
    }
}

}  // namespace engine::render
