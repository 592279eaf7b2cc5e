#pragma once

#include "document/UserPrompts.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tavrel {

// What a background job would have told the user, kept in order until the thread that
// owns the prompts passes it on. Progress steps count from the job's own start.
class JobLog {
public:
    struct Entry {
        bool isMessage = false;
        int step = 0;
        std::string text;
        MessageStyle style = MessageStyle::Information;
    };

    void Progress(int step, std::string text);
    void Message(std::string text, MessageStyle style);
    // The job has nothing more to say.
    void Close();

    // The next entry, waiting for the job if need be; nothing once it has closed and all
    // was read.
    std::optional<Entry> Next();

private:
    void Push(Entry entry);

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Entry> entries;
    bool closed = false;
};

} // namespace tavrel
