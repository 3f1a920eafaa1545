// The screen toolkit's line editor and the typed inputs built on it
// (texts, numbers, dates, reals), with the conversions of what was typed.
#include <algorithm>
#include <cstdlib>

#include "platform/cp737.h"
#include "screen/ui.h"
#include "screen/ui_cells.h"
#include "util/greek_text.h"

namespace misthos {

using namespace ui_cells;

namespace {

// What one key did to the line being edited.
enum class EditStep { None, Inserted, Deleted, Moved, Refused, Enter, Esc };

// Applies one key to the text and to pos, the number of characters before
// the cursor. The editor is always in insert mode; a character outside the
// set, a full field and a key without a meaning are refused (the beep).
EditStep applyEditingKey(std::string& text, std::size_t& pos, int key, const CharSet& allowed,
                         std::size_t maxLength) {
    if (key >= 0 && key < 256 && allowed.test(static_cast<std::size_t>(key))) {
        if (text.size() >= maxLength) return EditStep::Refused;
        text.insert(pos++, 1, static_cast<char>(key));
        return EditStep::Inserted;
    }
    switch (key) {
        case key::Backspace:
            if (pos == 0) return EditStep::None;
            text.erase(--pos, 1);
            return EditStep::Deleted;
        case key::Del:
            if (pos >= text.size()) return EditStep::None;
            text.erase(pos, 1);
            return EditStep::Deleted;
        case key::Left:
            if (pos > 0) --pos;
            return EditStep::Moved;
        case key::Right:
            if (pos < text.size()) ++pos;
            return EditStep::Moved;
        case key::Enter: return EditStep::Enter;
        case key::Esc: return EditStep::Esc;
        default: return EditStep::Refused;
    }
}

// Enter keeps the text in the editor, Esc leaves it as it was; true when
// the key ended the editing.
bool finishesEditing(EditStep step, const std::string& text, FieldEditor& editor, bool& escapePressed) {
    if (step == EditStep::Enter) {
        editor.text = text;
        editor.wasEmpty = text.empty();
    }
    if (step == EditStep::Esc) escapePressed = true;
    return step == EditStep::Enter || step == EditStep::Esc;
}

}  // namespace

void Ui::editField(FieldEditor& editor) {
    escapePressed = false;
    const int x0 = screen_.cursorColumn;
    const int y0 = screen_.cursorRow;
    const std::size_t maxLength = static_cast<std::size_t>(std::clamp(editor.maxLength, 1, 80));
    std::string text = editor.text;
    std::size_t pos = text.size();
    putText(x0, y0, text, currentAttr_);
    for (bool finished = false; !finished;) {
        screen_.cursorColumn = clampColumn(x0 + static_cast<int>(pos));
        int key = readKey();
        editor.lastKey = key;
        const EditStep step = applyEditingKey(text, pos, key, editor.allowedChars, maxLength);
        if (step == EditStep::Inserted) putText(x0, y0, text, currentAttr_);
        // The fill character erases the cell the text has left.
        if (step == EditStep::Deleted) putText(x0, y0, text + editor.fillChar, currentAttr_);
        if (step == EditStep::Refused) beep();
        finished = finishesEditing(step, text, editor, escapePressed);
    }
    // Blank the rest of the field after what is shown.
    int end = x0 + static_cast<int>(text.size());
    if (text.size() < maxLength) putText(end, y0, std::string(maxLength - text.size(), ' '), currentAttr_);
    screen_.cursorColumn = clampColumn(end);
}

void Ui::editScrollingLine(FieldEditor& editor, int width) {
    escapePressed = false;
    const int x0 = screen_.cursorColumn;
    const int y0 = screen_.cursorRow;
    const std::size_t maxLength = static_cast<std::size_t>(std::clamp(editor.maxLength, 1, 255));
    const std::size_t shown = static_cast<std::size_t>(std::clamp(width, 1, x2_ - x0 + 1));
    std::string text = editor.text;
    std::size_t pos = text.size();
    std::size_t first = 0;  // the first character in view
    auto draw = [&] {
        std::string part = text.size() > first ? text.substr(first, shown) : std::string();
        part.resize(shown, ' ');
        putText(x0, y0, part, currentAttr_);
    };
    for (bool finished = false; !finished;) {
        // The cursor may stand after the last character: one cell for it.
        if (pos < first) first = pos;
        if (pos >= first + shown) first = pos - shown + 1;
        draw();
        screen_.cursorColumn = clampColumn(x0 + static_cast<int>(pos - first));
        int key = readKey();
        editor.lastKey = key;
        if (key == key::Home || key == key::End) {
            pos = key == key::Home ? 0 : text.size();
            continue;
        }
        const EditStep step = applyEditingKey(text, pos, key, editor.allowedChars, maxLength);
        if (step == EditStep::Refused) beep();
        finished = finishesEditing(step, text, editor, escapePressed);
    }
    first = 0;
    draw();
    screen_.cursorColumn = clampColumn(x0 + static_cast<int>(std::min(text.size(), shown)));
}

std::string Ui::runTextInput(int maxLength, const CharSet& chars) {
    FieldEditor editor;
    editor.maxLength = maxLength;
    editor.allowedChars = chars;
    editField(editor);
    lastEntryWasEmpty_ = editor.wasEmpty;
    return escapePressed ? std::string() : editor.text;
}

std::string Ui::inputGreekText(int maxLength) { return runTextInput(maxLength, greekTextChars()); }
std::string Ui::inputText(int maxLength) { return runTextInput(maxLength, textChars()); }
std::string Ui::inputPath(int maxLength) { return runTextInput(maxLength, pathChars()); }

std::uint16_t Ui::inputWord(int maxLength) {
    long value = 0;
    if (!parseWholeNumber(runTextInput(maxLength, wordChars()), value) || value < 0 || value > 65535) return 0;
    return static_cast<std::uint16_t>(value);
}

std::int16_t Ui::inputInteger(int maxLength) {
    long value = 0;
    if (!parseWholeNumber(runTextInput(maxLength, integerChars()), value) || value < -32768 || value > 32767) return 0;
    return static_cast<std::int16_t>(value);
}

char Ui::inputBoundedNumber(int maxLength, int& value, int low, int high) {
    for (;;) {
        std::string text = runTextInput(maxLength, boundedNumberChars());
        if (escapePressed || lastEntryWasEmpty_) return ' ';
        if (text == "+" || text == "-" || text == ".") return text[0];
        long number = 0;
        bool isNumber = parseWholeNumber(text, number);
        // Erase the entry and ask again at the same place.
        screen_.cursorColumn = clampColumn(screen_.cursorColumn - static_cast<int>(text.size()));
        clearToEndOfLine();
        if (isNumber && number >= low && number <= high) {
            value = static_cast<int>(number);
            return ' ';
        }
        // Refused: the bell, and the numbers that are taken beside the field.
        beep();
        const std::string range = high >= low ? "(από "_cp + std::to_string(low) + " έως "_cp + std::to_string(high) + ")"
                                              : "(κανένας αριθμός)"_cp;
        putText(screen_.cursorColumn + maxLength + 2, screen_.cursorRow, range, currentAttr_);
    }
}

bool Ui::inputDate(Date& date, bool fourDigitYear) {
    std::string text = runTextInput(fourDigitYear ? 10 : 8, dateChars());
    if (escapePressed || lastEntryWasEmpty_) return false;
    Date typed = date;
    if (!completeDateEntry(text, typed)) {
        refuse("Λάθος ημερομηνία"_cp);
        return false;
    }
    date = typed;
    return true;
}

bool Ui::inputCalendarDate(Date& date) {
    std::string text = runTextInput(10, dateChars());
    if (escapePressed || lastEntryWasEmpty_) return false;
    Date typed = date;
    const TypedDate result = readTypedCalendarDate(text, std::to_string(currentYearTwoDigits()), typed);
    if (result != TypedDate::Valid) {
        refuse(typedDateRefusal(result, typed));
        return false;
    }
    date = typed;
    return true;
}

std::string typedDateRefusal(TypedDate result, Date typed) {
    // A day the month does not have (31/04, 30/02) is named as typed.
    if (result == TypedDate::NoSuchDay) return "Δεν υπάρχει η ημερομηνία "_cp + formatDate(typed);
    return "Λάθος ημερομηνία"_cp;
}

std::optional<double> Ui::runRealInput(int maxLength) {
    for (;;) {
        std::string text = runTextInput(maxLength, realChars());
        if (escapePressed || lastEntryWasEmpty_) return std::nullopt;
        double value = 0;
        if (parseTypedReal(text, value)) return value;
        // Erase the entry and ask again at the same place.
        screen_.cursorColumn = clampColumn(screen_.cursorColumn - static_cast<int>(text.size()));
        clearToEndOfLine();
        refuse("Λάθος αριθμός: "_cp + text);
    }
}

double Ui::inputReal(int maxLength) { return runRealInput(maxLength).value_or(0.0); }

double Ui::inputRealOrDefault(int maxLength, double defaultValue) {
    // A cancelled entry keeps the default too.
    return runRealInput(maxLength).value_or(defaultValue);
}

// ---- Conversions --------------------------------------------------------------------------

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool parseWholeNumber(std::string_view text, long& value) {
    value = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Leading zeros do not count towards the size limit.
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    if (!allDigits(text) || text.size() > 10) return false;
    long number = std::strtol(std::string(text).c_str(), nullptr, 10);
    value = negative ? -number : number;
    return true;
}

bool parseTypedReal(std::string_view text, double& value) {
    value = 0;
    if (text.empty()) return true;
    bool negative = false;
    std::string rest(text);
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    std::replace(rest.begin(), rest.end(), ',', '.');
    if (!rest.empty() && rest.back() == '.') rest += '0';
    if (!rest.empty() && rest.front() == '.') rest.insert(0, 1, '0');
    std::size_t dot = rest.find('.');
    std::string_view whole = std::string_view(rest).substr(0, dot);
    std::string_view fraction = dot == std::string::npos ? std::string_view("0") : std::string_view(rest).substr(dot + 1);
    if (!allDigits(whole) || !allDigits(fraction)) return false;
    double number = std::strtod(rest.c_str(), nullptr);
    value = negative ? -number : number;
    return true;
}

}  // namespace misthos
