#pragma once

// What the report screen tests share: the main window fixture, opening a report's
// parameter screen from the menu, and pressing "&Imprimir" to get the document the
// preview showed.

#include "support/JanelaDeTeste.h"

#include "common/Relogio.h"
#include "forms/PlanilhaExcel.h"
#include "platform/report/PreviewDialog.h"
#include "shell/TfrmClassePrincipal.h"

#include <QCoreApplication>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <optional>

struct RelatoriosDeTeste : JanelaDeTeste {
    // After each test: no preview hook left behind, every screen closed.
    void fechaTelas()
    {
        platform::report::PreviewDialog::run = nullptr;
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        QCoreApplication::processEvents();
    }

    // After the last test: the program's hooks and clock back to their own, the window gone.
    void encerra()
    {
        TfrmClassePrincipal::mostraAviso = nullptr;
        PlanilhaExcel::abreArquivo = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    template <class Tela>
    Tela* abre(const char* comando)
    {
        w->ExecutaMenu(comando);
        return qobject_cast<Tela*>(w->mdi->activeSubWindow()->widget());
    }

    // Presses "&Imprimir" as the program dispatches it; the document the preview showed,
    // if one was shown. `aoMostrar` runs while the preview is up.
    template <class Tela>
    std::optional<platform::report::Document> imprime(Tela* tela, std::function<void()> aoMostrar = {})
    {
        std::optional<platform::report::Document> mostrado;
        platform::report::PreviewDialog::run = [&](platform::report::PreviewDialog& d) {
            mostrado = d.document();
            if (aoMostrar)
                aoMostrar();
        };
        w->Executa([tela] { tela->btnConfirmarClick(); });
        platform::report::PreviewDialog::run = nullptr;
        return mostrado;
    }
};
