/*
 * Turns the fixed-size records of a card file into EmployeeRecord values and back. Card numbers
 * count from 1 and become record positions from 0; the bytes pass through the one RecordFile the
 * object holds, so its range checks, its stops and its handling of an open transaction apply here
 * too. The whole-file readers take a single readAll and work on that copy of the bytes, looking at
 * the statement order in place where a decoded card is not needed.
 */
#include "store/payroll_file.h"

#include <algorithm>

#include "platform/cp737.h"
#include "store/file_names.h"
#include "util/amounts.h"
#include "util/dates.h"
#include "util/slices.h"

namespace misthos {

PayrollFile PayrollFile::open(const std::string& base) {
    checkBaseName(base);
    PayrollFile f;
    f.file_ = RecordFile::open(payrollFileName(base), EmployeeRecord::kSize);
    return f;
}

PayrollFile PayrollFile::openForReading(const std::string& base) {
    checkBaseName(base);
    PayrollFile f;
    f.file_ = RecordFile::openForReading(payrollFileName(base), EmployeeRecord::kSize);
    return f;
}

// Takes the DOS name as it is, without the base name check, since a kept year's name carries its
// folder.
PayrollFile PayrollFile::openNamedForReading(const std::string& dosName) {
    PayrollFile f;
    f.file_ = RecordFile::openForReading(dosName, EmployeeRecord::kSize);
    return f;
}

EmployeeRecord PayrollFile::readCard(int sequenceNumber) const {
    std::array<std::uint8_t, EmployeeRecord::kSize> bytes{};
    // Number 0 wraps to a huge position when cast, so RecordFile stops it as a read beyond the
    // end.
    file_.read(static_cast<std::size_t>(sequenceNumber - 1), bytes.data());
    return EmployeeRecord::decode(bytes.data());
}

void PayrollFile::writeCard(int sequenceNumber, const EmployeeRecord& card) {
    auto bytes = card.encoded();
    // The number one past the last card is accepted too and lengthens the file by that card.
    file_.write(static_cast<std::size_t>(sequenceNumber - 1), bytes.data());
}

int PayrollFile::appendCard(const EmployeeRecord& card) {
    auto bytes = card.encoded();
    // The position counts from 0: with 40 cards in the file the new one lands at 40 and gets
    // number 41.
    return static_cast<int>(file_.append(bytes.data())) + 1;
}

namespace {

// The statement order of the card at `bytes`, without decoding the card.
std::uint16_t statementOrderAt(const std::uint8_t* bytes) {
    // Relies on the order being the record's first word, low byte first: bytes 0x2C 0x01 give 300.
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

std::uint16_t PayrollFile::maxStatementOrder() const {
    std::vector<std::uint8_t> bytes = file_.readAll();
    std::uint16_t largest = 0;
    for (std::size_t at = 0; at < bytes.size(); at += EmployeeRecord::kSize) {
        largest = std::max(largest, statementOrderAt(bytes.data() + at));
    }
    return largest;
}

PayrollFile::OrderedCards PayrollFile::readCardsInStatementOrder(bool withoutDeleted) const {
    const std::vector<std::uint8_t> bytes = file_.readAll();
    const std::size_t count = bytes.size() / EmployeeRecord::kSize;
    // (statement order, position) of each card looked at; sorted, the first
    // position of each order is the card that stays.
    std::vector<std::pair<std::uint16_t, int>> keys;
    keys.reserve(count);
    for (std::size_t p = 0; p < count; ++p) {
        const std::uint16_t order = statementOrderAt(bytes.data() + p * EmployeeRecord::kSize);
        if (withoutDeleted && order == 0) continue;  // a deleted card
        keys.emplace_back(order, static_cast<int>(p));
    }
    OrderedCards ordered;
    // Counted before duplicates go. Orders 5, 3, 5 at positions 0, 1, 2 count as 3, sort to (3,1),
    // (5,0), (5,2), and leave (3,1), (5,0).
    ordered.considered = static_cast<int>(keys.size());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               keys.end());
    // Decoded on several processors: each card is decoded alone.
    ordered.cards.resize(keys.size());
    constexpr std::size_t kCardsPerSlice = 512;
    forEachSlice(keys.size(), kCardsPerSlice, [&](std::size_t begin, std::size_t end) {
        // The vector has its full size already and each slice fills only its own elements, so no
        // lock is needed.
        for (std::size_t i = begin; i < end; ++i) {
            const int position = keys[i].second;
            ordered.cards[i].first =
                EmployeeRecord::decode(bytes.data() + static_cast<std::size_t>(position) * EmployeeRecord::kSize);
            ordered.cards[i].second = position;
        }
    });
    return ordered;
}

std::vector<EmployeeRecord> PayrollFile::readAllCards() const {
    std::vector<std::uint8_t> bytes = file_.readAll();
    std::vector<EmployeeRecord> cards;
    cards.reserve(file_.recordCount());
    for (std::size_t at = 0; at < bytes.size(); at += EmployeeRecord::kSize)
        cards.push_back(EmployeeRecord::decode(bytes.data() + at));
    return cards;
}

EmployeeRecord newCardDefaults(int sequenceNumber, std::uint16_t statementOrder, int payrollYear) {
    EmployeeRecord card;  // every byte zero
    card.amtNumber = static_cast<std::uint16_t>(sequenceNumber);
    card.statementOrder = statementOrder;
    card.branch = "ΠΕ2"_cp;
    card.oldScaleStep = 18;
    card.deductionCategory = 0;
    card.ikaInsured = true;
    parseDate("1/9/" + fixedDigits(static_cast<std::uint32_t>(payrollYear), 4), card.serviceStartDate);
    // For 2026 the text ends in "27", for 1999 in "00"; the remainder keeps the year within two
    // digits.
    parseDate("21/6/" + fixedDigits(static_cast<std::uint32_t>((payrollYear + 1) % 100), 2), card.serviceEndDate);
    return card;
}

}  // namespace misthos
