#pragma once

#include <QApplication>

// The application: its event dispatch swallows the silent abort and hands every
// other error that escaped a handler to the main window's ErroSistema (or, before
// the main window exists, to an error box).
class Aplicacao : public QApplication {
public:
    Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
