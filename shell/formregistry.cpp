/*
 * Makes dialogs on demand from a program-wide table of factories and keeps each one for the next
 * opening. A factory is looked up only when no dialog is kept, so replacing or removing one leaves
 * dialogs already made as they are.
 */
#include "shell/formregistry.h"

#include "ui/modal.h"

#include <QDialog>

namespace tarv::shell {

namespace {

QHash<QString, FormFactory>& factories()
{
    // A function-local static is built on the first call, so add() works even during another
    // unit's static initialisation.
    static QHash<QString, FormFactory> list;
    return list;
}

} // namespace

void FormRegistry::add(const QString& formClass, FormFactory factory)
{
    factories().insert(formClass, std::move(factory));
}

void FormRegistry::remove(const QString& formClass)
{
    factories().remove(formClass);
}

bool FormRegistry::isRegistered(const QString& formClass)
{
    return factories().contains(formClass);
}

QStringList FormRegistry::registered()
{
    return factories().keys();
}

FormRegistry::FormRegistry(foundation::TF_DataModule& dm, foundation::Session& s, QWidget* owner)
    : dm_(dm), session_(s), owner_(owner)
{
}

FormRegistry::~FormRegistry()
{
    // A QPointer turns null once the owner has destroyed its dialog, so nothing is deleted twice.
    for (const QPointer<QDialog>& f : std::as_const(forms_)) delete f.data();
}

QDialog* FormRegistry::form(const QString& formClass)
{
    if (QDialog* kept = existing(formClass)) return kept;
    const auto factory = factories().constFind(formClass);
    if (factory == factories().constEnd()) return nullptr;
    QDialog* made = (*factory)(FormContext{dm_, dm_.ADOConn, session_, *this, owner_});
    if (made->objectName().isEmpty()) made->setObjectName(formClass);
    forms_.insert(formClass, made);
    return made;
}

QDialog* FormRegistry::existing(const QString& formClass) const
{
    return forms_.value(formClass).data();
}

int FormRegistry::exec(const QString& formClass)
{
    QDialog* f = form(formClass);
    return f ? ui::execModal(*f) : -1;
}

} // namespace tarv::shell
