/*
 * Shows an input form and leads the user through its fields. Form::run() edits one field at a
 * time, redraws it and asks nextField() where the last key leads, until the form is accepted,
 * abandoned or left by Esc. Field::edit() holds the common key loop and the call of the line
 * editor; the field types convert the text in check() and store(). Accepted values go into the
 * record at once through bound_, so a later Esc does not take them back. Ui::escapePressed is the
 * shared signal that stops the form.
 */
#include "screen/form.h"

#include "platform/cp737.h"
#include "platform/keys.h"
#include "screen/field_values.h"
#include "screen/ui.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// Shown in the empty positions of the data area while an entry is typed.
constexpr char kFillChar = static_cast<char>(250);

// Keys that leave a field without an entry. Esc is not among them because edit() must also set the
// Esc flag for it; any other key that starts no entry only beeps.
bool endsVisit(int key) {
    switch (key) {
        case key::Enter: case key::Tab: case key::ShiftTab: case key::Up: case key::Down:
        case key::Left: case key::Right: case key::End: case key::F10:
            return true;
        default:
            return false;
    }
}

CharSet nameChars() { return charSetOf(" '-./\\_") | greekLetters(); }
CharSet latinLetters() { return charRange('A', 'Z') | charRange('a', 'z'); }

}  // namespace

CharSet textSetChars(TextSet set) {
    switch (set) {
        case TextSet::Name: return nameChars();
        case TextSet::Digits: return digitChars();
        case TextSet::Address: return nameChars() | digitChars();
        case TextSet::Identity: return digitChars() | latinLetters() | greekLetters();
        case TextSet::Branch: return charSetOf("/") | digitChars() | greekLetters();
        case TextSet::LatinAddress: return charSetOf(" '-./\\_") | digitChars();
        case TextSet::FileName: return charSetOf(" '-./\\_") | digitChars() | latinLetters();
    }
    // Reached by a value without a case above; the empty set then refuses every character.
    return {};
}

// ---- Field ---------------------------------------------------------------------

Field::Field(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label)
    : ui_(ui), width_(width), labelCol_(labelCol), dataCol_(dataCol), row_(row),
      label_(std::move(label)) {}

int Field::normalAttr() const { return ui_.colours().normal; }

void Field::writeData(std::string_view text, int attr) const {
    ui_.writeAt(dataCol_, row_, text, static_cast<std::uint8_t>(attr));
}

void Field::showLabel() {
    ui_.writeAt(labelCol_, row_, label_, static_cast<std::uint8_t>(normalAttr()));
}

// One visit to the field. The inner loop waits for a key that starts an entry or ends the visit;
// the outer loop runs the editor and begins again after a refused entry. What the editor left on
// the screen stays there, so the caller must call show() afterwards, as run() does.
void Field::edit() {
    Ui& ui = ui_;
    const std::string framedLabel = " " + label_ + " ";
    changed_ = false;
    for (;;) {
        ui.writeAt(labelCol_ - 1, row_, framedLabel, ui.colours().header);
        ui.largeCursor();
        ui.useNormalColour();
        ui.gotoXY(dataCol_ - 1, row_);
        ui.writeBlinking(">");
        ui.gotoXY(dataCol_, row_);

        bool entry = false;
        std::string startText;
        for (;;) {
            int k = ui.readKey();
            lastKey_ = k;
            // Extended keys are excluded before the code serves as an index, and the bounds keep
            // it inside the 256 bits.
            if (!key::isExtended(k) && k >= 0 && k < 256 && allowed_[static_cast<std::size_t>(k)]) {
                // The key itself becomes the first character, so typing replaces the old value,
                // while Ins starts from insertText().
                startText = std::string(1, static_cast<char>(k));
                entry = true;
                break;
            }
            if (k == key::Ins) {
                startText = insertText();
                entry = true;
                break;
            }
            if (endsVisit(k)) break;
            if (k == key::Esc) {
                ui.escapePressed = true;
                break;
            }
            ui.beep();
        }
        if (!entry) break;

        ui.fillAt(dataCol_, row_, width_, kFillChar, ui.colours().normal);
        ui.gotoXY(dataCol_, row_);
        FieldEditor editor;
        editor.maxLength = width_;
        editor.allowedChars = allowed_;
        editor.fillChar = kFillChar;
        editor.text = startText;
        ui.editField(editor);
        lastKey_ = editor.lastKey;
        // Esc in the editor drops the entry before text_ and the record are touched.
        if (ui.escapePressed) break;
        text_ = editor.text;
        changed_ = true;
        // check() answers true when the entry is refused, so store() runs only on text that has
        // passed it.
        if (check()) continue;  // refused: the field stays open
        store();
        break;
    }
    // Every way out of the loop comes here by break, so the marker, cursor and label colour are
    // restored after Esc too.
    ui.writeAt(dataCol_ - 1, row_, " ", ui.colours().normal);
    ui.normalCursor();
    ui.writeAt(labelCol_ - 1, row_, framedLabel, ui.colours().normal);
}

// The constant true lets a check() report and refuse in one return statement.
bool Field::refused(std::string_view reason) {
    ui_.refuse(reason);
    return true;
}

// Enters a text without the keyboard, through the same check() and store() as edit(). The result
// is the reverse of check(): true means stored. allowed_ and width_ are not applied here.
bool Field::acceptEntry(std::string_view entry) {
    text_ = std::string(entry);
    changed_ = true;
    if (check()) return false;
    store();
    return true;
}

// ---- Text ------------------------------------------------------------------------

TextField::TextField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
                     std::string& bound, TextSet set, char pad, bool upper, bool highlight)
    : Field(ui, width, labelCol, dataCol, row, std::move(label)), bound_(bound), pad_(pad),
      upper_(upper), highlight_(highlight) {
    allowed_ = textSetChars(set);
}

// Without the trim, the blanks of a padded value would use up the editor's length and leave no
// room to type.
std::string TextField::insertText() const { return trimRight(bound_); }

void TextField::store() {
    std::string value = text_;
    if (upper_) value = upperText(value);
    // A blank pad means no padding, and the value keeps its typed length.
    if (pad_ != ' ') value = align(value, width_, pad_);
    bound_ = value;
}

void TextField::show() {
    Ui& ui = ui_;
    std::string value = bound_;
    // The padding overwrites the rest of a longer text or the fill characters left by the editor.
    if (static_cast<int>(value.size()) < width_) value = align(value, width_, 'L');
    writeData(value, highlight_ ? ui.colours().emphasis : ui.colours().normal);
}

FileNameField::FileNameField(Ui& ui, int width, int labelCol, int dataCol, int row,
                             std::string label, std::string& bound)
    : TextField(ui, width, labelCol, dataCol, row, std::move(label), bound, TextSet::FileName, 'L',
                true, false) {}

bool FileNameField::check() {
    if (isSafeFileBase(text_)) return false;
    return refused("Λάθος όνομα αρχείου (χωρίς \\ / : ή ..)"_cp);
}

// ---- Numbers -----------------------------------------------------------------------

SmallIntField::SmallIntField(Ui& ui, int width, int labelCol, int dataCol, int row,
                             std::string label, std::int8_t& bound, bool allowMinus)
    : Field(ui, width, labelCol, dataCol, row, std::move(label)), bound_(bound) {
    allowed_ = digitChars();
    if (allowMinus) allowed_ |= charSetOf("-");
}

// Writes bound_ itself, and only on success. The byte is taken as signed: -5 arrives as 251 and is
// kept as -5, while 300 arrives as 44.
bool SmallIntField::check() {
    auto value = smallIntegerEntry(text_);
    if (!value) return refused("Λάθος αριθμός"_cp);  // the previous value stays
    bound_ = static_cast<std::int8_t>(*value);
    return false;
}

void SmallIntField::show() { writeData(intText(bound_, width_), normalAttr()); }

WordField::WordField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
                     std::uint16_t& bound)
    : Field(ui, width, labelCol, dataCol, row, std::move(label)), bound_(bound) {
    allowed_ = digitChars();
}

bool WordField::check() {
    auto value = wordEntry(text_);
    if (!value) return refused("Λάθος αριθμός: από 0 έως 65534"_cp);
    bound_ = *value;
    return false;
}

void WordField::show() { writeData(longText(bound_, width_), normalAttr()); }

RealField::RealField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
                     double& bound, int decimals)
    : Field(ui, width, labelCol, dataCol, row, std::move(label)), bound_(bound), decimals_(decimals) {
    allowed_ = charSetOf("-.") | digitChars();
}

// Refuses what the key filter lets through but is no number, such as a lone minus or 1.2.3.
bool RealField::check() {
    auto value = convertReal(text_);
    if (!value) {
        ui_.errorTune();
        ui_.showStatus("Λάθος ποσό"_cp);
        return true;
    }
    bound_ = *value;
    return false;
}

void RealField::show() { writeData(amountText(bound_, width_, decimals_), normalAttr()); }

// ---- Dates, grades, flags, letters ------------------------------------------------------

DateField::DateField(Ui& ui, int labelCol, int dataCol, int row, std::string label, Date& bound,
                     bool fourDigitYear, const std::uint16_t& payrollMonth,
                     const std::uint16_t& payrollYear)
    : Field(ui, fourDigitYear ? 10 : 8, labelCol, dataCol, row, std::move(label)), bound_(bound),
      fourDigitYear_(fourDigitYear), payrollMonth_(payrollMonth), payrollYear_(payrollYear) {
    allowed_ = charSetOf(" -./") | digitChars();
}

bool DateField::check() {
    auto value = dateEntry(text_, payrollMonth_, payrollYear_, fourDigitYear_);
    if (!value) return refused("Λάθος ημερομηνία"_cp);
    bound_ = *value;
    return false;
}

void DateField::show() {
    // Day 0 marks a date not filled in; blanks over the full width also clear the fill characters.
    if (bound_.day == 0) {
        writeData(blanks(width_), normalAttr());
        return;
    }
    writeData(fourDigitYear_ ? formatDate(bound_) : formatDateShort(bound_), normalAttr());
}

GradeField::GradeField(Ui& ui, int labelCol, int dataCol, int row, std::string label, std::uint8_t& bound)
    : Field(ui, 2, labelCol, dataCol, row, std::move(label)), bound_(bound) {
    // Τ must be typable as the second letter of ΣΤ, so Τ alone is left for check() to refuse.
    allowed_ = charSetOf("ΑΒΓΔΕΣΤαβγδεσςτ"_cp);
}

bool GradeField::check() { return !gradeEntry(text_) && refused("Βαθμός: Α, Β, Γ, Δ, Ε ή ΣΤ"_cp); }
// Dereferences without a test, which holds because edit() and acceptEntry() first pass the same
// text_ through check().
void GradeField::store() { bound_ = *gradeEntry(text_); }
void GradeField::show() { writeData(gradeDisplay(bound_), normalAttr()); }

YesNoField::YesNoField(Ui& ui, int labelCol, int dataCol, int row, std::string label, bool& bound)
    : Field(ui, 1, labelCol, dataCol, row, std::move(label)), bound_(bound) {
    allowed_ = charSetOf("NnΝνOoΟο"_cp);
}

bool YesNoField::check() { return !yesNoEntry(text_) && refused("Απάντηση: Ν (ναι) ή Ο (οχι)"_cp); }
void YesNoField::store() { bound_ = *yesNoEntry(text_); }
// Writes the three letters of ναι or οχι although the entry is one wide, so the row needs three
// columns from dataCol_.
void YesNoField::show() { writeData(Ui::yesNoText(bound_), normalAttr()); }

DeductionCategoryField::DeductionCategoryField(Ui& ui, int labelCol, int dataCol, int row,
                                               std::string label, std::uint8_t& bound)
    : Field(ui, 2, labelCol, dataCol, row, std::move(label)), bound_(bound) {
    allowed_ = digitChars();
}

// Two digits reach up to 99, so 16..99 must be refused here.
bool DeductionCategoryField::check() {
    return !deductionCategoryEntry(text_) && refused("Είδος κρατήσεων: από 0 έως 15"_cp);
}
void DeductionCategoryField::store() { bound_ = *deductionCategoryEntry(text_); }
void DeductionCategoryField::show() { writeData(intText(bound_, 2), normalAttr()); }

CharField::CharField(Ui& ui, int labelCol, int dataCol, int row, std::string label, char& bound)
    : Field(ui, 1, labelCol, dataCol, row, std::move(label)), bound_(bound) {
    allowed_ = charSetOf(" '\\_") | charRange('-', '9') | charRange('A', 'Z') | charRange('a', 'z') |
               greekLetters();
}

// An empty entry clears the character to '\0', which show() draws as a blank.
void CharField::store() { bound_ = text_.empty() ? '\0' : text_[0]; }

void CharField::show() {
    char c = bound_ == '\0' ? ' ' : bound_;
    writeData(std::string(1, c), normalAttr());
}

// ---- Form ----------------------------------------------------------------------------

void Form::drawLabelsAndValues() {
    for (auto& f : fields_) {
        f->showLabel();
        f->show();
    }
}

// Returns true only when the form was accepted with nothing left to correct; a form without fields
// is drawn and returns false.
bool Form::run() {
    Ui& ui = ui_;
    // A flag left from an earlier Esc would end the loop after the first field.
    ui.escapePressed = false;
    ui.fullScreenWindow();
    draw();
    if (showsHelp()) ui.helpForm();
    bool accepted = false;
    int current = 0;
    while (!fields_.empty()) {
        Field& f = field(current);
        f.edit();
        // Replaces the typed text by the stored value, or by the old one after Esc. afterVisit()
        // runs even when Esc was pressed, because the flag is tested after it.
        f.show();
        afterVisit(current);
        if (ui.escapePressed) break;
        int next = nextField(current, f.lastKey());
        if (next == kLeaveAccepted) {
            // Accepting is only a request: fieldToCorrect() gives the index of a field to go back
            // to, or a negative number when the form may close.
            const int back = fieldToCorrect();
            if (back < 0) {
                accepted = true;
                break;
            }
            next = back;
        }
        if (next == kLeaveAbandoned) break;
        current = next;
    }
    // Acceptance, abandoning and Esc all end here, so the caller finds the normal cursor and the
    // work window.
    ui.normalCursor();
    ui.workWindow();
    return accepted;
}

}  // namespace misthos
