#pragma once
// Who the player is: the backend player id, the device id, the display name and the coin balance as text, over
// the preferences store (through CacheWriter, which saves at every write) so that they survive restarts.

#include <string>

class VerdoCache {
public:
    /// Loads the identity once per process; later calls do nothing.
    static void Init();
    /// The device's own id, or a new random one when the device gives none; not stored.
    static std::string GenerateDuid();

    /// Read again from the preferences on every call; "" when none is stored.
    static std::string Pid();
    /// Stores a changed id and saves the preferences at once.
    static void SetPid(const std::string& value);
    static const std::string& Duid() { return duid; }
    static void SetDuid(const std::string& value) { duid = value; }
    static const std::string& Username() { return username; }
    /// Keeps the name in memory and writes the preference "username", saved at once.
    static void SetUsername(const std::string& value);
    static std::string Coins();
    /// Writes the coin text, saved at once.
    static void SetCoins(const std::string& value);
    static bool Inited() { return inited; }

    /// Forgets the in-memory identity, as a new process would (tests).
    static void ResetForTests();

private:
    static inline std::string pid;
    static inline std::string duid;
    static inline bool inited = false;
    static inline std::string username = "You";
};
