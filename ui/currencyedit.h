#pragma once
// The edit box of amounts, prices and quantities. Its text is always the plain number (what the
// user types, or the value set in code), so value() and text() agree at every moment and a
// maximum length limits only what is typed. While the box does not have the focus it shows the
// value by its display pattern instead; that is painted, never put into the text, so no length
// cuts it.

#include <QLineEdit>

class QRegularExpressionValidator;

namespace tarv::ui {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    // Follows every keystroke, paste and setText, not only the end of editing.
    double value() const { return value_; }
    // Rounded to the box's decimals by the shop's rounding rule.
    void setValue(double value);

    int decimals() const { return decimals_; }
    // Also rounds the value to the new number of places.
    void setDecimals(int decimals);
    QString displayPattern() const { return pattern_; }
    void setDisplayPattern(const QString& pattern);

    // What the user sees: the typed text while the box has the focus, else the value by the
    // display pattern (with the box's decimals when there is none).
    QString shownText() const;

signals:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double rounded(double value) const;
    QString plainText() const;
    void putPlainText();
    void takeText(const QString& text);
    void changeValue(double value);

    QRegularExpressionValidator* typedRule_;
    double value_ = 0;
    int decimals_ = 2;
    QString pattern_;
    bool editing_ = false;
    bool putting_ = false;
};

} // namespace tarv::ui
