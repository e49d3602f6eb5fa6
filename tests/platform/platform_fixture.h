#pragma once
// Helpers the platform tests share: sheet texts in a form GoogleTest prints readably, and the
// text objects the report templates are built from.

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace tarv::platform::report {
struct Object;
}

namespace tarv::test {

using Texts = std::vector<std::string>;

Texts texts(const QStringList& list);
std::vector<Texts> texts(const QList<QStringList>& rows);

// A text 6 mm high at (x, y), shown with `pattern` when it holds a number.
platform::report::Object textObject(double x, double y, double width, const QString& text,
                                    const QString& pattern = {});

} // namespace tarv::test
