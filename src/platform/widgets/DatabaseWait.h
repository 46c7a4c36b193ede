#pragma once

// The small window that shows the program waiting on the database server:
// "Aguardando resposta do servidor ...", the time elapsed, and "Cancelar",
// which cancels the operation. The database layer runs the call on a helper
// thread and tells this window when the call has lasted longer than the delay
// (platform/db/LongWait.h); the window is application-modal while it shows.

#include "platform/db/LongWait.h"

#include <QDialog>

#include <chrono>

class QLabel;
class QPushButton;
class QTimer;

namespace platform::widgets {

class DatabaseWaitWindow : public QDialog, public db::LongWaitHandler {
    Q_OBJECT
public:
    explicit DatabaseWaitWindow(QWidget* parent = nullptr);
    ~DatabaseWaitWindow() override;

    // Installs one window as the database layer's handler for calls made on
    // the calling thread (the UI thread). `delay` is how long a call runs before
    // the window shows; `abortDelay` how long a cancelled call may go on
    // waiting for a server that does not answer before its connection is closed.
    static void install(std::chrono::milliseconds delay = std::chrono::milliseconds(3000),
                        std::chrono::milliseconds abortDelay = std::chrono::milliseconds(5000));
    // Removes the installed window; database calls run where they are made again.
    static void uninstall();
    // The installed window, or nullptr.
    static DatabaseWaitWindow* instance();

    // The elapsed time as shown ("Tempo decorrido: 00:07").
    static QString elapsedText(qint64 milliseconds);

    void longWaitStarted(db::LongCall& call) override;
    void longWaitFinished(db::LongCall& call) override;

    QLabel* lblMensagem;
    QLabel* lblTempo;
    QPushButton* btnCancelar;

protected:
    void reject() override; // Esc and the close button cancel, as "Cancelar" does

private:
    void cancelar();
    void atualiza();

    db::LongCall* call_ = nullptr;
    QTimer* timer_;
};

} // namespace platform::widgets
