#include "mould/JobLog.h"

#include <utility>

namespace tavrel {

void JobLog::Progress(int step, std::string text) { Push(Entry{false, step, std::move(text)}); }

void JobLog::Message(std::string text, MessageStyle style) { Push(Entry{true, 0, std::move(text), style}); }

void JobLog::Push(Entry entry) {
    {
        const std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    ready.notify_one();
}

void JobLog::Close() {
    {
        const std::lock_guard lock(mutex);
        closed = true;
    }
    ready.notify_one();
}

std::optional<JobLog::Entry> JobLog::Next() {
    std::unique_lock lock(mutex);
    ready.wait(lock, [this] { return closed || !entries.empty(); });
    if (entries.empty()) return std::nullopt;
    Entry entry = std::move(entries.front());
    entries.pop_front();
    return entry;
}

} // namespace tavrel
