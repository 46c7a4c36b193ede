#pragma once

#include <QString>

#include <functional>

class QWidget;

// One entry of the main menu, in the order the menus show them. A screen added to
// the program adds its row here, in its place.
struct EntradaMenu {
    QString menu;      // "&Arquivo", "Tabelas", ...
    QString titulo;    // the entry's caption; "-" is a separator
    QString comando;   // the handler's name ("MotivosdeMovimento1Click"); the action is named without "Click"
    QString classe;    // the screen's class
    QString tela;      // the screen's component name; empty for "&Sair"
    std::function<QWidget*()> cria;
    // Set on the main window after the screen opened (they replace what it handed over),
    // when not null.
    QString where;
    QString orderBy;
    // A record request "field, value" put on the main window before the screen is created.
    QString procura;
    // Run on the screen once it is shown.
    std::function<void(QWidget*)> depois;
};

// The menus in their order; a menu appears once it has an entry.
const QStringList& MenusPrincipais();
const QList<EntradaMenu>& EntradasMenu();
