#include "BatchPrompts.h"

namespace tavrel {
namespace {

class StreamProgress : public ProgressDisplay {
public:
    StreamProgress(std::ostream& err, int maximum) : err(err), maximum(maximum) {}
    void Update(int value, const std::string& message) override {
        err << "[" << value << "/" << maximum << "] " << message << "\n";
    }

private:
    std::ostream& err;
    int maximum;
};

} // namespace

MessageAnswer BatchPrompts::ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) {
    last = text;
    err << caption << ": " << text << "\n";
    if (style == MessageStyle::Warning || style == MessageStyle::Error) warnings.push_back(text);
    if (style == MessageStyle::Error) ++errors;
    return IsQuestion(style) ? MessageAnswer::No : MessageAnswer::Ok;
}

std::unique_ptr<ProgressDisplay> BatchPrompts::OpenProgress(const std::string& title, const std::string&, int maximum) {
    err << title << "\n";
    return std::make_unique<StreamProgress>(err, maximum);
}

} // namespace tavrel
