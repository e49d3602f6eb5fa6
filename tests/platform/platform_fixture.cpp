/*
 * Turns Qt string lists into standard vectors that GoogleTest can compare and print, as UTF-8 so
 * that Chinese text survives, and builds the text objects that report tests place in their bands.
 */
#include "tests/platform/platform_fixture.h"

#include "platform/report/template.h"

namespace tarv::test {

Texts texts(const QStringList& list)
{
    Texts out;
    for (const QString& text : list) out.push_back(text.toStdString());
    return out;
}

std::vector<Texts> texts(const QList<QStringList>& rows)
{
    std::vector<Texts> out;
    for (const QStringList& row : rows) out.push_back(texts(row));
    return out;
}

platform::report::Object textObject(double x, double y, double width, const QString& text, const QString& pattern)
{
    platform::report::Object o;
    o.type = platform::report::Object::Type::Text;
    o.x = x;
    o.y = y;
    o.width = width;
    // Fixed, so a band needs at least 6 mm to hold one.
    o.height = 6;
    o.text = text;
    o.pattern = pattern;
    return o;
}

} // namespace tarv::test
