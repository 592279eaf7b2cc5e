#pragma once

#include "mould/ToolProbe.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tavrel {

// The probes of tools that several generation jobs build alike (each from its own copy of
// the same records), made once: the first job to ask for a tool makes its probe and the
// others wait for it.
class SharedProbes {
public:
    std::shared_ptr<const ToolProbe> Get(const std::string& key, const std::function<ToolProbe()>& make);

private:
    std::mutex mutex;
    std::map<std::string, std::shared_future<std::shared_ptr<const ToolProbe>>> probes;
};

} // namespace tavrel
