// The form engine of the card screens: a form owns a table of fields, each
// bound to one field of a record in memory, and knows how to draw them and
// move between them. A field shows its label, takes an entry (the visit),
// checks and stores it, and shows the stored value.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/char_sets.h"
#include "util/dates.h"

namespace misthos {

class Ui;

// The allowed-character sets of the text fields.
enum class TextSet { Name, Digits, Address, Identity, Branch, LatinAddress, FileName };
CharSet textSetChars(TextSet set);

// One field of a form: its place, label and the entry being typed.
class Field {
public:
    Field(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label);
    virtual ~Field() = default;

    // The visit: label highlighted, ">" before the data area, keys until an
    // exit key (Enter, Tab, Shift-Tab, arrows, End, F10) or Esc; a typed
    // character or Ins opens the line editor, and an entry is checked until
    // accepted (a refused entry keeps the field open).
    virtual void edit();
    // Converts and stores the entry in `text`; true when it is refused.
    virtual bool check() { return false; }
    // Writes the bound value at the data column.
    virtual void show() = 0;
    // Writes the label at the label column (normal colour).
    void showLabel();

    int lastKey() const { return lastKey_; }
    bool changed() const { return changed_; }
    const std::string& text() const { return text_; }
    int width() const { return width_; }
    int row() const { return row_; }
    int dataCol() const { return dataCol_; }
    int labelCol() const { return labelCol_; }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }

    // For tests and batch use: what an accepted entry of `entry` does to the
    // bound value, without the screen (check, then the kind's store).
    // Returns false when the entry is refused.
    bool acceptEntry(std::string_view entry);

protected:
    // The text Ins opens the editor with (text fields: the current value).
    virtual std::string insertText() const { return text_; }
    // Stores the accepted entry (kinds whose edit stores).
    virtual void store() {}
    void writeData(std::string_view text, int attr) const;
    // A refused entry: the bell and the reason on the status line; true.
    bool refused(std::string_view reason);
    int normalAttr() const;

    Ui& ui_;
    int width_;
    int labelCol_, dataCol_, row_;
    std::string label_;
    CharSet allowed_;
    std::string text_;   // the entry last typed
    int lastKey_ = 0;
    bool changed_ = false;  // an entry was made in this visit
};

// Text: a string of the field's width; upper-cased and justified as the form
// table says, stored when the visit made an entry.
class TextField : public Field {
public:
    TextField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
              std::string& bound, TextSet set, char pad, bool upper, bool highlight);
    void show() override;
protected:
    std::string insertText() const override;
    void store() override;
    std::string& bound_;
    char pad_;
    bool upper_, highlight_;
};

// The base file name of a service: a text field that refuses a path
// separator or "..", so the files stay in the data directory.
class FileNameField : public TextField {
public:
    FileNameField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
                  std::string& bound);
    bool check() override;
};

// Small integer: one byte, typed -32767..32767, the low byte stored, shown
// signed. Kind A allows "-", kind B digits only.
class SmallIntField : public Field {
public:
    SmallIntField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
                  std::int8_t& bound, bool allowMinus);
    bool check() override;
    void show() override;
private:
    std::int8_t& bound_;
};

// Word: 0..65534.
class WordField : public Field {
public:
    WordField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
              std::uint16_t& bound);
    bool check() override;
    void show() override;
private:
    std::uint16_t& bound_;
};

// Real: an amount with a number of decimals; an empty or malformed entry
// plays the error tune and keeps the field open.
class RealField : public Field {
public:
    RealField(Ui& ui, int width, int labelCol, int dataCol, int row, std::string label,
              double& bound, int decimals);
    bool check() override;
    void show() override;
private:
    double& bound_;
    int decimals_;
};

// Date: a typed day and month take the payroll year (the year before in
// January); shown blank when no date is set.
class DateField : public Field {
public:
    // payrollMonth, payrollYear: the payroll period a short entry (day and
    // month) is read in, read at each entry.
    DateField(Ui& ui, int labelCol, int dataCol, int row, std::string label, Date& bound,
              bool fourDigitYear, const std::uint16_t& payrollMonth, const std::uint16_t& payrollYear);
    bool check() override;
    void show() override;
private:
    Date& bound_;
    bool fourDigitYear_;
    const std::uint16_t& payrollMonth_;
    const std::uint16_t& payrollYear_;
};

// Grade: Α..Ε, Σ or ΣΤ; the byte "Σ" is shown "ΣΤ".
class GradeField : public Field {
public:
    GradeField(Ui& ui, int labelCol, int dataCol, int row, std::string label, std::uint8_t& bound);
    bool check() override;
    void show() override;
protected:
    void store() override;
private:
    std::uint8_t& bound_;
};

// Yes/no: Ν for yes, Ο for no (Latin or Greek, either case); "ναι"/"οχι".
class YesNoField : public Field {
public:
    YesNoField(Ui& ui, int labelCol, int dataCol, int row, std::string label, bool& bound);
    bool check() override;
    void show() override;
protected:
    void store() override;
private:
    bool& bound_;
};

// Deduction category 0..15.
class DeductionCategoryField : public Field {
public:
    DeductionCategoryField(Ui& ui, int labelCol, int dataCol, int row, std::string label,
                           std::uint8_t& bound);
    bool check() override;
    void show() override;
protected:
    void store() override;
private:
    std::uint8_t& bound_;
};

// Character: one letter code (the special cases of a card).
class CharField : public Field {
public:
    CharField(Ui& ui, int labelCol, int dataCol, int row, std::string label, char& bound);
    void show() override;
protected:
    void store() override;
private:
    char& bound_;
};

// The movement result of a form's rules.
inline constexpr int kLeaveAccepted = -1;
inline constexpr int kLeaveAbandoned = -2;

// A form: its field table, drawn on the screen and run field by field.
class Form {
public:
    explicit Form(Ui& ui) : ui_(ui) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Clears the area, writes the headings, every label and every value.
    virtual void draw() = 0;
    // Draws, then visits field after field as the form's rules move; true
    // when left with End or F10 (entries accepted), false after Esc.
    virtual bool run();

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) { return *fields_.at(static_cast<std::size_t>(index)); }

    // The field that follows `index` after its visit ended with `key`, or
    // kLeaveAccepted / kLeaveAbandoned.
    virtual int nextField(int index, int key) const = 0;

protected:
    // Called after every visit (the pay-items screen recomputes its totals).
    virtual void afterVisit(int index) {}
    // Called when the form is left with End or F10: the field whose value
    // keeps the record from being saved (its reason already on the status
    // line; the visits go on there), or -1 when the entries are accepted.
    virtual int fieldToCorrect() { return -1; }
    // Shown on the message line while the form runs (empty: nothing).
    virtual bool showsHelp() const { return true; }
    void drawLabelsAndValues();
    template <class F, class... A> F& add(A&&... args) {
        auto field = std::make_unique<F>(ui_, std::forward<A>(args)...);
        F& ref = *field;
        fields_.push_back(std::move(field));
        return ref;
    }

    Ui& ui_;
    std::vector<std::unique_ptr<Field>> fields_;
};

}  // namespace misthos
