/*
 * Builds single input fields and labels and gives each its object name through ui::named; the
 * parent passed in owns the widget, so callers must not delete it themselves.
 */
#include "masterdata/fields_p.h"

#include "ui/currencyedit.h"
#include "ui/formkit.h"

#include <QLabel>
#include <QLineEdit>

namespace tarv::masterdata {

QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* e = ui::named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    return e;
}

ui::CurrencyEdit* moneyBox(const char* name, QWidget* parent)
{
    auto* box = ui::named(new ui::CurrencyEdit(parent), name);
    box->setMaxLength(12);
    return box;
}

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    return ui::named(new QLabel(text, parent), name);
}

} // namespace tarv::masterdata
