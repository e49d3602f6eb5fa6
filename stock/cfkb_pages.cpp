#include "stock/cfkb_pages.h"

#include <QTabWidget>

namespace tarv::stock {

ui::PendingTab* addPartPendingPage(QTabWidget& tabs, foundation::Db&, foundation::Session&, shell::FormRegistry&, const char* prefix,
                                   std::function<void()>)
{
    tabs.addTab(new QWidget(&tabs), QLatin1String(prefix) == QLatin1String("CF") ? QStringLiteral("待审核拆分单") : QStringLiteral("待审核捆绑单"));
    return nullptr;
}

ui::QueryTab* addPartQueryPage(QTabWidget& tabs, foundation::Db&, foundation::Session&, shell::FormRegistry&, const char* prefix,
                               ui::PendingTab*)
{
    tabs.addTab(new QWidget(&tabs), QLatin1String(prefix) == QLatin1String("CF") ? QStringLiteral("拆分查询") : QStringLiteral("捆绑查询"));
    return nullptr;
}

} // namespace tarv::stock
