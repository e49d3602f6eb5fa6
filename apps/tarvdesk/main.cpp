#include "foundation/product.h"
#include "ui/application.h"
#include "ui/startup.h"

int main(int argc, char** argv)
{
    tarv::ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("tarvdesk"));
    return tarv::ui::runProgram(app, QString::fromUtf8(tarv::foundation::product::productTitle));
}
