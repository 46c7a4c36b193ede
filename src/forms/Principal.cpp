#include "forms/Principal.h"

#include <QMdiSubWindow>

namespace {
Principal* principalAtual = nullptr;
}

void DefinePrincipal(Principal* principal)
{
    principalAtual = principal;
}

Principal* PrincipalAtual()
{
    return principalAtual;
}

QWidget* JanelaDoForm(QWidget* form)
{
    return qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form->parentWidget() : form;
}

void FechaSemPermissao(QWidget* form)
{
    if (principalAtual)
        principalAtual->MostraPainelControle(true);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->deleteLater();
    else
        form->deleteLater();
}

bool OutroFormAberto(QWidget* form, bool (*conta)(QWidget* outro))
{
    if (!principalAtual)
        return false;
    for (QWidget* f : principalAtual->FormsAbertos())
        if (f != form && f->isVisible() && f->objectName() != form->objectName() && conta(f))
            return true;
    return false;
}
