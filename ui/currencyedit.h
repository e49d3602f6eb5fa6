#pragma once
// The edit box of amounts, prices and quantities: typed as a plain number with a fixed number of
// decimals, shown with the display pattern while it does not have the focus.

#include <QLineEdit>

namespace tarv::ui {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);

    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    QString displayPattern() const { return pattern_; }
    void setDisplayPattern(const QString& pattern);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeTyped();
    void show(bool editing);

    double value_ = 0;
    int decimals_ = 2;
    QString pattern_;
};

} // namespace tarv::ui
