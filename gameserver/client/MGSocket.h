#pragma once
// The session's connection to the game server, as the session uses it.

#include <map>
#include <string>

namespace mg {

class MGSocket {
public:
    virtual ~MGSocket() = default;
    /// Sends one client message of the given kind with its fields.
    virtual void Send(const std::string& kind, const std::map<std::string, std::string>& fields) = 0;
    virtual void disconnect() = 0;
};

}  // namespace mg
