#pragma once
// A row of a batching channel: it writes itself as one text, which the channel puts behind a "|" in its batch.

#include <string>

namespace QZ {

class IPushToServerEvents {
public:
    virtual ~IPushToServerEvents() = default;
    virtual std::string serialize() const = 0;
};

}  // namespace QZ
