#pragma once
// The location strings the backend's audit record reads; latitude and longitude are never filled.

#include <string>

namespace Korvel {

class LocationFinder {
public:
    static inline std::string currentLat;
    static inline std::string currentLong;

    static const std::string& getLatitude() { return currentLat; }
    static const std::string& getLongitude() { return currentLong; }
    /// The English name of the device's region, read on first use.
    static const std::string& getCountry();
};

}  // namespace Korvel
