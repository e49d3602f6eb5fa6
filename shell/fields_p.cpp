/*
 * Makes a line edit that can be found by object name and is capped in length.
 */
#include "shell/fields_p.h"

#include <QLineEdit>

namespace tarv::shell {

QLineEdit* lineEdit(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace tarv::shell
