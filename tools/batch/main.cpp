#include "BatchAdvise.h"
#include "BatchOptions.h"
#include "BatchRun.h"
#include "document/Version.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = tavrel::ParseBatchOptions(arguments, error);
    if (!options) {
        std::cerr << "tavrel-batch: " << error << "\n" << tavrel::kBatchUsage;
        return tavrel::kBatchUnusableInput;
    }
    if (options->help) {
        std::cout << tavrel::kBatchUsage;
        return 0;
    }
    if (options->version) {
        std::cout << "tavrel-batch " << tavrel::TavrelVersion() << "\n";
        return 0;
    }
    // The STEP writer prints statistics on standard output, which belongs to the report.
    for (auto& printer : Message::DefaultMessenger()->Printers())
        printer->SetTraceLevel(Message_Fail);
    if (options->command == tavrel::BatchCommand::Advise) return tavrel::RunAdvise(*options, std::cout, std::cerr);
    return tavrel::RunBatch(*options, std::cout, std::cerr);
}
