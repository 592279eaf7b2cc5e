#include "mould/SharedProbes.h"

#include <exception>

namespace tavrel {

std::shared_ptr<const ToolProbe> SharedProbes::Get(const std::string& key, const std::function<ToolProbe()>& make) {
    std::promise<std::shared_ptr<const ToolProbe>> promise;
    std::shared_future<std::shared_ptr<const ToolProbe>> made;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto known = probes.find(key);
        if (known == probes.end()) {
            probes.emplace(key, promise.get_future().share());
        } else {
            made = known->second;
        }
    }
    if (made.valid()) return made.get();
    try {
        auto probe = std::make_shared<const ToolProbe>(make());
        promise.set_value(probe);
        return probe;
    } catch (...) {
        promise.set_exception(std::current_exception());
        throw;
    }
}

} // namespace tavrel
