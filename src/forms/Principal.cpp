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
    if (principalAtual) {
        principalAtual->MostraPainelControle(true);
        // A record request made for this screen is not left for the next one.
        principalAtual->ProcuraRegistro().clear();
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        sub->hide();
        sub->deleteLater();
    }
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

bool TeclaDeRegistro(int tecla, int modificadores)
{
    if (modificadores == int(Qt::AltModifier))
        return tecla == Qt::Key_Home || tecla == Qt::Key_End || tecla == Qt::Key_Left || tecla == Qt::Key_Right;
    return (tecla >= Qt::Key_F2 && tecla <= Qt::Key_F12) || tecla == Qt::Key_Escape;
}

namespace {

class PreviaTeclado : public QObject {
public:
    PreviaTeclado(QWidget* form, std::function<bool(int, int)> teclaSolta) : QObject(form), form_(form), teclaSolta_(std::move(teclaSolta))
    {
        form->installEventFilter(this);
        for (QWidget* w : form->findChildren<QWidget*>())
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ChildAdded:
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) {
                w->installEventFilter(this);
                for (QWidget* neto : w->findChildren<QWidget*>())
                    neto->installEventFilter(this);
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        // An open list or other pop-up of a control is a window of its own: its keys are its own.
        if (auto* w = qobject_cast<QWidget*>(o); w && w->window() != form_->window())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->isAutoRepeat())
            return TeclaDeRegistro(k->key(), int(k->modifiers())) && k->modifiers() == Qt::AltModifier;
        if (e->type() == QEvent::KeyPress) {
            // A press can reach the filter twice (on the control, then on the form): the first counts.
            if (TeclaDeRegistro(k->key(), int(k->modifiers())) && k->key() != pressionada_) {
                pressionada_ = k->key();
                modificadores_ = int(k->modifiers());
            }
            // Alt+arrows move the record, not a radio group's option.
            return modificadores_ == int(Qt::AltModifier) && k->key() == pressionada_;
        }
        if (k->key() == pressionada_) {
            const int modificadores = modificadores_;
            pressionada_ = 0;
            modificadores_ = 0;
            teclaSolta_(k->key(), modificadores);
            return true;
        }
        // The release of a record key pressed elsewhere (in a dialog, on another screen) does nothing here.
        return TeclaDeRegistro(k->key(), int(k->modifiers()));
    }

private:
    QWidget* form_;
    std::function<bool(int, int)> teclaSolta_;
    int pressionada_ = 0;
    int modificadores_ = 0;
};

} // namespace

void PreviaTeclas(QWidget* form, std::function<bool(int, int)> teclaSolta)
{
    new PreviaTeclado(form, std::move(teclaSolta));
}
