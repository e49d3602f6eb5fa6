#include "bench/shop_data.h"

#include "foundation/schema/schema.h"
#include "foundation/services/settings.h"

#include <QDate>

namespace tarv::bench {

Shop::Shop()
{
    folder_ = std::make_unique<foundation::ProgramFolder>(dir_.path());
    folder_->prepare({});
    dm = std::make_unique<foundation::TF_DataModule>(*folder_);
    dm->DataModuleCreate();
    foundation::prepareDatabases(*dm);
    s.operatorNo = QStringLiteral("100001");
    s.operatorName = QStringLiteral("admin");
    s.operatorRoleNo = QStringLiteral("100001");
    foundation::loadSystemParameters(db(), s);
}

QString dayOfYear(int n)
{
    return QDate(2026, 1, 1).addDays(n).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace tarv::bench
