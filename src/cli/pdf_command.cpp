// misthos pdf: a print file (the printer's bytes) as a PDF, read back with
// the control strings of the printer model the keywords choose, as at
// start-up (Epson unless EPSON, IBM, HP, HP2 or BROTHER says otherwise).
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/batch_args.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/run_args.h"
#include "frame/keywords.h"
#include "util/clock.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "print/pdf_writer.h"

namespace misthos {

namespace {

const char* const kUsage = "usage: misthos pdf FILE --out PDF [KEYWORD ...]\n";

int convert(const BatchArgs& args) {
    if (args.words.empty()) throw UsageError{"the print file FILE is required"};
    const std::filesystem::path file = args.words.front();
    const std::filesystem::path out = args.required("--out");
    RunOptions options;
    applyStartupKeywords(options, std::span(args.words).subspan(1), systemDate());
    const PrinterControl control = buildPrinterControl(options.printerModel);

    FileByteSource source(file, file.string());
    const int pages = source.empty() ? 0 : writePrintoutPdfFile(source, control, pdfPaperOf(options.paperWidth), out);
    if (pages == 0) {
        // Nothing printed: no PDF (an earlier one at --out stays).
        std::fprintf(stderr, "%s (%s)\n", cp737ToUtf8("Το αρχείο είναι ΑΔΕΙΟ"_cp).c_str(), file.string().c_str());
        return kFileNotFound;  // as for a missing printout
    }
    JsonWriter json;
    json.beginObject();
    json.key("pdf").string(out.string());
    json.key("pages").integer(pages);
    json.key("printerModel").string(printerModelName(options.printerModel));
    json.endObject();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    std::fputc('\n', stdout);
    return kExitNormal;
}

}  // namespace

int runPdfCommand(int argc, char** argv) {
    try {
        return convert(parseBatchArgs(argc, argv, 1, {"--out"}, {}));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "misthos pdf: %s\n%s", error.message.c_str(), kUsage);
        return kExitUsage;
    } catch (const ProgramStop& stop) {
        return reportProgramStop(stop);
    }
}

}  // namespace misthos
