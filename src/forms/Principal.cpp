#include "forms/Principal.h"

#include <QChildEvent>
#include <QKeyEvent>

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

namespace {

class PreviaTeclado : public QObject {
public:
    PreviaTeclado(QWidget* form, std::function<bool(QKeyEvent*)> teclaSolta) : QObject(form), form_(form), teclaSolta_(std::move(teclaSolta))
    {
        form->installEventFilter(this);
        for (QWidget* w : form->findChildren<QWidget*>())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) {
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) {
                w->installEventFilter(this);
                for (QWidget* neto : w->findChildren<QWidget*>())
                    neto->installEventFilter(this);
            }
            return false;
        }
        if (o != form_ && e->type() == QEvent::KeyRelease)
            return teclaSolta_(static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    QWidget* form_;
    std::function<bool(QKeyEvent*)> teclaSolta_;
};

} // namespace

void PreviaTeclas(QWidget* form, std::function<bool(QKeyEvent*)> teclaSolta)
{
    new PreviaTeclado(form, std::move(teclaSolta));
}
