/*
 * Pays differences in two passes over one open output. DifferencesRun first collects: collectAll
 * or collectSelected splits an employee's period into pieces, analysePiece prices each piece,
 * settled closes the sum, and the result goes into list_ and the submission. DifferencesStatement
 * then replays list_ through ListHost, so the Statement code prints people who are already
 * computed. Both passes share the text output, the submission file and the run context, so
 * collecting has to finish before the statement is built. The transaction, where there is one, is
 * committed last; leaving earlier by return or exception skips it.
 */
#include <optional>

#include "platform/file_commit.h"
#include "session/run_adapters.h"
#include "statements/differences_run.h"

#include "exports/xml_psp.h"
#include "pay/run_kinds.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "store/data_files.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

// Filters the printed rows only: an item outside the two inclusive ranges is still priced and
// accumulated by analysePiece.
bool analysisShowsItem(int k) {
    return (k >= item::kBasicSalary && k <= item::kIncentive) || (k >= item::kShareFund && k <= item::kStrike);
}

// The three pointers in the analysis are dereferenced without a check, so the caller must set them
// all.
std::vector<std::string> differencesAnalysisLines(const DifferencesAnalysis& a, const ServiceRecord& service,
                                                  bool administrative, bool blankLineFirst,
                                                  const PrinterControl& printer,
                                                  const std::array<std::string, 39>& names,
                                                  const std::array<std::string, 39>& codes) {
    std::vector<std::string> lines;
    if (blankLineFirst) lines.emplace_back();
    lines.push_back("ΥΠΟΥΡΓΕΙΟ ΠΑΙΔΕΙΑΣ"_cp);
    lines.push_back(administrative ? "ΚΕΝΤΡΙΚΗ ΥΠΗΡΕΣΙΑ"_cp : "ΠΡΩΤΟΒΑΘΜΙΑ ΕΚΠΑΙΔΕΥΣΗ"_cp);
    lines.push_back(trimRight(service.title));
    lines.emplace_back();
    lines.push_back(blanks(22) + printer.largeOn() + "ΑΝΑΛΥΣΗ ΔΙΑΦΟΡΩΝ"_cp + printer.largeOff());
    lines.emplace_back();
    lines.emplace_back();
    lines.push_back(align(employeeFullName(a.card->surname, a.card->firstName), 80, 'C'));
    lines.emplace_back();
    lines.push_back(blanks(20) + "Από "_cp + formatDate(a.piece.start) + " μέχρι "_cp + formatDate(a.piece.end) +
                    " μέρες "_cp + std::to_string(a.piece.days));
    lines.push_back("               Κλάδος   Βαθμός   Κλιμάκιο   Παιδιά    Παλιό κλιμάκιο"_cp);
    // The label is not passed through align, so both labels must have the same length (17
    // characters) to keep the columns in place. The old scale step comes from the card, so the two
    // rows show the same one.
    auto version = [&](const char* label, const EmployeeRecord& image) {
        return utf8ToCp737(label) + align(image.branch.substr(0, 2), 7, 'L') + align(image.gradeText(), 9, 'L') +
               intText(image.scaleStep, 2) + blanks(9) + intText(image.children, 2) + blanks(10) +
               intText(a.card->oldScaleStep, 2);
    };
    lines.push_back(version("Δικαιούται       ", *a.entitled));
    lines.push_back(version("Πήρε             ", *a.received));
    lines.push_back("ΑΠΟΛΑΒΕΣ             ΚΩΔΙΚΟΣ  ΔΙΚΑΙΟΥΤΑΙ    ΠΗΡΕ    ΔΙΑΦΟΡΑ     ΠΟΣΟ"_cp);
    const PieceDifferences& d = a.differences;
    for (int k = 0; k < kPayItemCount; ++k) {
        if (!analysisShowsItem(k)) continue;
        if (k == item::kPartialSum) lines.emplace_back();
        // Monthly is the difference for a full month, piece its share for the days. With 70.00 a
        // month over a piece of 16 days the row ends in 70.00 and 37.33 (70 x 16 / 30).
        lines.push_back(align(names[k], 20, 'L') + align(codes[k], 7, 'R') + amountText(d.entitled[k], 11, 2) +
                        amountText(d.received[k], 10, 2) + amountText(d.monthly[k], 10, 2) +
                        amountText(d.piece[k], 10, 2));
    }
    return lines;
}

namespace {

// An accepted employee, kept until the statement is printed.
struct ProcessedEmployee {
    // next() adds 1 to get the card number the picker interface expects.
    int position = 0;        // 0-based card position
    EmployeeRecord image;    // the entitled image
    double strikeDays = 0;
    double days = 0;         // the days of its pieces (the statement's "ΜΕΡΕΣ")
    // Stored before computeDifferencesTotals, which computeEmployee runs again on a copy when the
    // statement is printed.
    PayItems differences{};  // the accumulated differences
};

class NullXml final : public ByteSink {
public:
    void write(std::string_view) override {}
};

// The statement printed from the processed employees, in list order: the
// boxed layout with neither receipts nor cash book; the submission's header
// and employee blocks were written while collecting, its totals are written here.
class DifferencesStatement final : public Statement {
public:
    // The list is held by reference and current_ points into it, so the vector must outlive the
    // statement and must not grow while it runs.
    DifferencesStatement(StatementSetup setup, RunContext context, const char* extension, std::string title,
                         const std::vector<ProcessedEmployee>& list, bool collectedAll)
        : Statement(std::move(setup), context, extension, std::move(title)), list_(list), collectedAll_(collectedAll) {
        differencesMode_ = true;
        employeeCount_ = static_cast<int>(list_.size());
    }

    // The host's picks: the list's cards in order.
    std::optional<int> next() {
        if (next_ >= list_.size()) return std::nullopt;
        current_ = &list_[next_++];
        return current_->position + 1;
    }

protected:
    // False even when the whole file was collected, because the employees come from next().
    bool runsOverAll() const override { return false; }
    // The configured page size counts only when all employees were collected; a selection is fixed
    // at 11 per page.
    void choosePageSize() override {
        perPage_ = collectedAll_ ? pageSizeForAll(employeeCount_, configuredPerPage()) : 11;
    }
    // Ignores the card it is given and holds the collected image instead. In analyses mode that
    // image was never written to the file, so the card there can differ from what the differences
    // were computed on.
    PayResult computeEmployee(const EmployeeRecord&) override {
        holdCard(current_->image);
        PayResult pay;
        pay.items = current_->differences;
        pay.strikeDays = current_->strikeDays;
        pay.daysWorked = current_->days;
        computeDifferencesTotals(card(), pay);
        return pay;
    }
    int registrySlot() const override { return 21; }
    // Hands over the payroll month unchanged; the tests with payroll months 6 and 12 read back
    // quantities 5 and 11.
    void writeToRegistry() override {
        writeDifferencesSlot(registry(), currentRecord_, pay_.items, options().payrollMonth);
    }
    void printCashBook() override {}
    void printFortnightPayments() override {}

private:
    const std::vector<ProcessedEmployee>& list_;
    bool collectedAll_;
    std::size_t next_ = 0;
    const ProcessedEmployee* current_ = nullptr;
};

// The statement host of the printing: the list instead of the picker.
class ListHost final : public StatementHost {
public:
    ListHost(StatementHost& inner) : inner_(inner) {}
    // Set after construction, because the statement's setup already needs the address of this
    // host. It must be filled before the statement runs, since pickEmployee dereferences it.
    DifferencesStatement* statement = nullptr;
    std::optional<int> pickEmployee(const PayrollFile&) override { return statement->next(); }
    OverwriteQuestion& overwriteQuestion() override { return inner_.overwriteQuestion(); }
    TextOutput openPrinter(const PrinterControl& control, bool& escapePressed) override {
        return inner_.openPrinter(control, escapePressed);
    }
    void showOnScreen(const EmployeeRecord& c, const PayResult& p, const std::string& t, RunKind k) override {
        inner_.showOnScreen(c, p, t, k);
    }
    void announceStoppingEmployee(const EmployeeRecord& card, int cardNumber, int code) override {
        inner_.announceStoppingEmployee(card, cardNumber, code);
    }
    void showProgress(const std::string& t, bool w) override { inner_.showProgress(t, w); }

private:
    StatementHost& inner_;
};

// Good for one run: the list, the counters and the header flag are not reset between calls of
// run().
class DifferencesRun {
public:
    DifferencesRun(DifferencesKind kind, StatementSetup setup, DifferencesHost& host)
        : kind_(kind), setup_(std::move(setup)), host_(host), options_(*setup_.options) {
        // The options are settled before the run, the catalogue and the submission context are
        // built from them. They belong to the caller, who sees these changes after the run.
        options_.allowancesWhole = true;
        // Retroactive differences need the operator's word for each employee, so the scope is
        // forced to a selection; the increase keeps the scope it was given.
        if (kind_ == DifferencesKind::retroactive) options_.statementScope = StatementScope::selected;
        run_ = setUpRegularRun(options_);
        tables_ = loadPayItemCatalogue(options_);
        ctx_ = xmlContext(options_, RunKind::regular, *setup_.service, tables_.codes);
        // The starting period, from the first of the year to the end of the month before the
        // payroll month: for 12/2011, 1/1/2011 to 30/11/2011. The operator can change it in
        // editDifferences.
        periodEnd_ = previousDay(Date{1, options_.payrollMonth, options_.payrollYear});
        periodStart_ = Date{1, 1, options_.payrollYear};
    }

    DifferencesOutcome run() {
        DifferencesOutcome outcome;
        const Destination destination = setup_.outputDestination;
        // The increase pays the months of the year already paid: before the
        // first of them there is nothing to pay, and nothing is written.
        if (increase() && increasePiece().days == 0) {
            outcome.statement.notMade = RunNotMade::noMonthPaidYet;
            return outcome;
        }
        // Checked before the transaction and the output exist, so a refusal leaves nothing to
        // undo.
        if (destination != Destination::Screen && recordsIntoKeptYear(options_, setup_.fileBase)) {
            outcome.statement.notMade = RunNotMade::yearKept;
            return outcome;
        }
        // The entitled images go onto the cards only together with their
        // registry periods and the run's files: one change, or none.
        std::optional<WriteTransaction> transaction;
        if (statementsMode() && destination != Destination::Screen) transaction.emplace();
        // Asked before the operator enters anyone, so that a whole session of entries is not lost
        // for want of a list name.
        if (transaction && !freeNumberedListName(setup_.fileBase)) {
            outcome.statement.notMade = RunNotMade::noDepositListName;
            return outcome;
        }
        TextOutput out;
        std::string outName;
        // The output first: a printer wait given up must leave an earlier
        // submission of the same name as it was.
        if (destination == Destination::Printer) {
            bool escape = false;
            out = host_.statementHost().openPrinter(setup_.printer, escape);
            if (escape) {
                outcome.statement.notMade = RunNotMade::printerGivenUp;
                return outcome;
            }
        } else if (destination == Destination::File) {
            outName = printFileName(setup_.fileBase, extension());
            out = openPrintFile(outName, setup_.printer);
        }
        openXml(outcome);
        // Points to a local of run(), so analysePiece may use it only while run() is active.
        out_ = &out;
        {
            // The file is opened for writing under the same condition that lets collectSelected
            // call writeCard; change the two together. The block ends the file object's life
            // before the statement is built.
            PayrollFile payroll = statementsMode() && destination != Destination::Screen
                                      ? PayrollFile::open(setup_.fileBase)
                                      : PayrollFile::openForReading(setup_.fileBase);
            const bool overAll = options_.statementScope == StatementScope::all;
            // A screen run goes through the picker even when the scope is all.
            if (destination != Destination::Screen && overAll) collectAll(payroll);
            else collectSelected(payroll);
        }
        // Counts acceptances, not printed employees: in the increase test three are accepted and
        // one reaches the statement.
        outcome.accepted = accepted_;
        if (destination != Destination::Screen) {
            ListHost listHost(host_.statementHost());
            // A copy, so that the replaced host and the opened output do not disturb setup_.
            // Passing the open output makes the statement follow the analyses on the same stream.
            StatementSetup setup = setup_;
            setup.host = &listHost;
            setup.openedOutput = &out;
            setup.openedOutputName = outName;
            // The statement gets the same file the blocks went into, so its totals land behind
            // them. In analyses mode there is no submission and the sink is null.
            setup.xmlOutput = statementsMode() ? static_cast<ByteSink*>(&xmlFile_) : nullptr;
            DifferencesStatement statement(setup, run_, extension(), title(), list_,
                                           options_.statementScope == StatementScope::all);
            listHost.statement = &statement;
            outcome.statement = statement.run();
        }
        // A run that printed nobody keeps the earlier submission of that name.
        if (xmlOpen_ && outcome.statement.employees == 0) {
            xmlFile_.discard();
            // With the name cleared, the outcome does not report a submission that was dropped.
            xmlName_.clear();
        }
        // Closed before the commit, so the finished submission is part of the one change.
        xmlFile_.close();
        if (transaction) transaction->commit();
        outcome.xmlFile = xmlName_;
        return outcome;
    }

private:
    bool statementsMode() const { return options_.statementsMode == StatementsMode::statements; }
    bool increase() const { return kind_ == DifferencesKind::increase; }
    const char* extension() const { return increase() ? "die" : "dia"; }
    // Reads the period at the moment of the call. editDifferences and piecesOf both change it, so
    // the statement's title has to be made after collecting.
    std::string title() const {
        return (increase() ? "ΑΥΞΗΣΗ "_cp : "ΑΝΑΔΡΟΜΙΚΑ "_cp) + formatDate(periodStart_) + " - " + formatDate(periodEnd_);
    }
    ByteSink& xml() { return xmlOpen_ ? static_cast<ByteSink&>(xmlFile_) : nullXml_; }

    void openXml(DifferencesOutcome&) {
        // In analyses mode xmlOpen_ stays false, which turns appendToSubmission into a no-op.
        if (!statementsMode()) return;
        xmlName_ = xmlDifferencesSubmissionName(setup_.fileBase, setup_.today, options_.staffCategory,
                                                options_.quarterlyEarnings) + ".xml";
        xmlFile_.assign(xmlName_);
        xmlFile_.openWrite();
        xmlOpen_ = true;
    }

    // The selected employees, one at a time, as the operator states them.
    void collectSelected(PayrollFile& payroll) {
        while (auto sequenceNumber = host_.statementHost().pickEmployee(payroll)) {
            // Declared outside the inner loop so that repeated passes for one employee add up: two
            // passes of 50.00 give 100.00.
            PayItems accumulated{};
            StringSink block;
            bool repeat = false;
            double days = 0;
            std::string lastPieceText;
            EmployeeRecord entitled, received;
            for (;;) {
                // Each pass starts again from the card on file, so edits of an earlier pass are
                // not carried over. The image that is kept on acceptance is the one from the last
                // pass.
                EmployeeRecord card = payroll.readCard(*sequenceNumber);
                entitled = received = card;
                // The increase never opens the editor. Esc leaves the inner loop and drops the
                // employee's earlier passes too, since nothing has been stored yet.
                if (!increase() &&
                    !host_.editDifferences(*sequenceNumber, card, periodStart_, periodEnd_, entitled, received, repeat))
                    break;
                // The identification belongs once at the head of the block, whatever the number of
                // passes.
                if (!repeat) writeEmployee23(block, ctx_, entitled);
                for (const DifferencesPiece& piece : piecesOf()) {
                    analysePiece(card, entitled, received, piece, accumulated);
                    // Kept after the loop, because the tax entry carries the text of the last
                    // piece.
                    lastPieceText = differencesIncomeTypeText(piece.start, piece.end);
                    // analysePiece must have run first: it leaves this piece's own amounts in
                    // lastPiece_, while accumulated already holds the sum.
                    writeIncome23(block, ctx_, lastPieceText, lastPiece_);
                    days += piece.days;
                }
                DifferencesHost::Continuation answer = host_.askToContinue();
                if (answer == DifferencesHost::Continuation::sameAgain) {
                    repeat = true;
                    continue;
                }
                if (answer == DifferencesHost::Continuation::accept) {
                    // Accumulated goes in by reference, so the list below stores the amounts as
                    // settling left them, without the totals that are in pay.
                    PayResult pay = settled(entitled, *sequenceNumber, accumulated);
                    const bool onScreen = setup_.outputDestination == Destination::Screen;
                    if (onScreen) host_.reviewDifferences(entitled, pay, title());
                    writeTaxIncome23(block, ctx_, lastPieceText, pay.items);
                    writeNet23(block, pay.items);
                    appendToSubmission(block.text, pay.items);
                    if (!onScreen) {
                        list_.push_back({*sequenceNumber - 1, entitled, 0, days, accumulated});
                        if (statementsMode()) payroll.writeCard(*sequenceNumber, entitled);
                    }
                    ++accepted_;
                }
                // Reached on accept and on discard; after a discard the block and the sums simply
                // go out of scope.
                break;
            }
        }
    }

    // Every live card in file order over the period as it stands.
    void collectAll(PayrollFile& payroll) {
        std::vector<EmployeeRecord> cards = payroll.readAllCards();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const EmployeeRecord& card = cards[i];
            // Order 0 marks a card that is not live. The index still advances, so position and
            // card number keep matching the file.
            if (card.statementOrder == 0) continue;
            PayItems accumulated{};
            StringSink block;
            writeEmployee23(block, ctx_, card);
            std::string lastPieceText;
            double days = 0;
            for (const DifferencesPiece& piece : piecesOf()) {
                // One card serves as all three images, which works because only the increase gets
                // here: its two sides differ by date, not by card.
                analysePiece(card, card, card, piece, accumulated);
                lastPieceText = differencesIncomeTypeText(piece.start, piece.end);
                writeIncome23(block, ctx_, lastPieceText, lastPiece_);
                days += piece.days;
            }
            PayResult pay = settled(card, static_cast<int>(i) + 1, accumulated);
            writeTaxIncome23(block, ctx_, lastPieceText, pay.items);
            writeNet23(block, pay.items);
            appendToSubmission(block.text, pay.items);
            list_.push_back({static_cast<int>(i), card, 0, days, accumulated});
            ++accepted_;
        }
    }

    // The pieces of the current period: month by month for the retroactive
    // differences, one piece from the turn of the year for the increase.
    std::vector<DifferencesPiece> piecesOf() {
        if (!increase()) return monthPieces(periodStart_, periodEnd_);
        const DifferencesPiece piece = increasePiece();
        // A side effect title() relies on: the increase shows the period of its piece.
        periodStart_ = piece.start;
        periodEnd_ = piece.end;
        return {piece};
    }

    // The increase covers the months already paid this year (with
    // NOALLINCYEAR the payroll month too); in January, none.
    DifferencesPiece increasePiece() const {
        const Date start{1, 1, options_.payrollYear};
        // Where the period is kept, the end is day 30 of the payroll month itself.
        const Date end = options_.keepDifferencesPeriod
                             ? Date{30, options_.payrollMonth, options_.payrollYear}
                             : previousDay(Date{1, options_.payrollMonth, options_.payrollYear});
        // Both ends count, in months of 30 days: 1/1 to 30/11 is 330. In January the end falls in
        // the year before, and the clamp gives the 0 that run() tests for.
        const int days = dayCount(end, start);
        return DifferencesPiece{start, end, days > 0 ? days : 0};
    }

    void analysePiece(const EmployeeRecord& card, const EmployeeRecord& entitled, const EmployeeRecord& received,
                      const DifferencesPiece& piece, PayItems& accumulated) {
        PayItems entitledItems, receivedItems;
        if (increase()) {
            // The same card priced twice, at the end of the piece and at the end of the year
            // before; entitled and received are used only for the analysis.
            entitledItems = increaseVersion(card, run_, piece.end, piece.end);
            Date yearEnd{31, 12, static_cast<std::uint16_t>(options_.payrollYear - 1)};
            receivedItems = increaseVersion(card, run_, yearEnd, Date{2, 1, options_.payrollYear});
            run_.referenceDate = piece.end;
        } else {
            // Must precede the two payVersion calls, which are given no date except through run_.
            // The last value set stays in run_ and is passed on to the statement.
            run_.referenceDate = piece.end;
            entitledItems = payVersion(entitled, run_);
            receivedItems = payVersion(received, run_);
        }
        PieceDifferences d = pieceDifferences(entitledItems, receivedItems, piece.days);
        // Holds pointers to the caller's records, so it is valid only during this call.
        DifferencesAnalysis analysis{&card, &entitled, &received, piece, d};
        if (!statementsMode()) {
            // In analyses mode the host shows the piece; otherwise it is printed on a page of its
            // own, unless analyses are switched off or no output is open, as in a screen run.
            host_.showAnalysis(analysis, tables_.names, tables_.codes);
        } else if (!options_.skipDifferencesAnalysis && out_ && out_->isOpen()) {
            const bool administrative = options_.staffCategory == StaffCategory::administrative;
            for (const auto& text : differencesAnalysisLines(analysis, *setup_.service, administrative,
                                                             options_.blankLineBeforeHeader, setup_.printer,
                                                             tables_.names, tables_.codes))
                out_->writeLine(text);
            endPage(*out_);
        }
        lastPiece_ = d.piece;
        accumulatePiece(accumulated, d.piece, increase());
    }

    // settleNegatives (exit code 5 when item 38 stays negative), then the totals.
    PayResult settled(const EmployeeRecord& card, int cardNumber, PayItems& accumulated) {
        if (!settleNegatives(accumulated)) {
            // Announced before the throw. The exception then passes through run() ahead of the
            // commit, so cards already replaced for earlier employees are not committed.
            host_.statementHost().announceStoppingEmployee(card, cardNumber, 5);
            throw employeeStop(card, cardNumber, kExitNegativeAmount);
        }
        PayResult pay;
        pay.items = accumulated;
        computeDifferencesTotals(card, pay);
        return pay;
    }

    // Only employees with a positive gross reach the statement, so only they
    // enter the submission: its totals are written at the statement's end.
    void appendToSubmission(const std::string& block, const PayItems& items) {
        // Items must come from settled(), with the totals computed. Zero or negative gross keeps
        // the employee out here, though still in list_ and in the accepted count.
        if (!xmlOpen_ || !(items[item::kGross] > 0)) return;
        // Written with the first block that qualifies, so a run without one puts no header into
        // the file.
        if (!headerWritten_) {
            writeHeader23(xmlFile_, ctx_);
            headerWritten_ = true;
        }
        xmlFile_.write(block);
    }

    DifferencesKind kind_;
    StatementSetup setup_;
    DifferencesHost& host_;
    // Bound through setup_, which must therefore stay declared before it.
    RunOptions& options_;
    RunContext run_;
    PayItemTables tables_;
    XmlContext ctx_;
    Date periodStart_, periodEnd_;
    LongNameTextFile xmlFile_;
    NullXml nullXml_;
    std::string xmlName_;
    bool xmlOpen_ = false;
    bool headerWritten_ = false;
    TextOutput* out_ = nullptr;
    PayItems lastPiece_{};
    // Grows only while collecting; the statement afterwards reads it by reference.
    std::vector<ProcessedEmployee> list_;
    int accepted_ = 0;
};

}  // namespace

// A new DifferencesRun for each call keeps the state of one run out of the next. A ProgramStop
// thrown while collecting reaches the caller.
DifferencesOutcome runDifferences(DifferencesKind kind, StatementSetup setup, DifferencesHost& host) {
    DifferencesRun run(kind, std::move(setup), host);
    return run.run();
}

}  // namespace misthos
