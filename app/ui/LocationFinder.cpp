/*
 * Turns the region code from Utils::GetLocale into an English country name once per run and hands
 * out that same string afterwards.
 */
#include "app/ui/LocationFinder.h"

#include <map>

#include "app/util/Utils.h"

namespace Korvel {

const std::string& LocationFinder::getCountry() {
    // The static local runs this lambda on the first call only, so a region changed later in the
    // run goes unnoticed.
    static const std::string country = [] {
        static const std::map<std::string, std::string> names = {
            {"USA", "United States"},
            {"GBR", "United Kingdom"},
            {"IND", "India"},
            {"DEU", "Germany"},
            {"FRA", "France"},
            {"ESP", "Spain"},
            {"ITA", "Italy"},
            {"NLD", "Netherlands"},
            {"CAN", "Canada"},
            {"AUS", "Australia"},
            {"BRA", "Brazil"},
            {"JPN", "Japan"},
            {"ARE", "United Arab Emirates"},
            {"SAU", "Saudi Arabia"},
            {"PAK", "Pakistan"},
            {"BGD", "Bangladesh"},
        };
        const std::string code = Utils::GetLocale();
        const auto it = names.find(code);
        // DEU gives Germany, while a code outside the table is returned unchanged.
        return it == names.end() ? code : it->second;
    }();
    return country;
}

}  // namespace Korvel
