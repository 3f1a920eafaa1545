// The pay analyses: three employees a page, each with every pay item named,
// printed instead of the statement; nothing is written but the output.
#include "statements/statement.h"

namespace misthos {


void Statement::printAnalysis() {
    auto lines = layout::payAnalysisLines(service().title, statementTitle_, *card_, pay_.items, tables_.names,
                                          printer().underlineOn(), printer().underlineOff());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) line(lines[i]);
    out_.write(lines.back());
    ++analysesPrinted_;
    if (++analysesOnPage_ < 3) {
        out_.write("\n\n");
        line();
    } else {
        formFeed();
        analysesOnPage_ = 0;
    }
}

void Statement::finishAnalyses() {
    if (analysesOnPage_ > 0) formFeed();
}

}  // namespace misthos
