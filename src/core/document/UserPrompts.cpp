#include "document/UserPrompts.h"

namespace tavrel {
namespace {

class NoProgress : public ProgressDisplay {
public:
    void Update(int, const std::string&) override {}
};

} // namespace

MessageAnswer SilentPrompts::ShowMessage(const std::string&, const std::string&, MessageStyle style) {
    return IsQuestion(style) ? MessageAnswer::No : MessageAnswer::Ok;
}

std::unique_ptr<ProgressDisplay> SilentPrompts::OpenProgress(const std::string&, const std::string&, int) {
    return std::make_unique<NoProgress>();
}

} // namespace tavrel
