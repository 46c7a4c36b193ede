/*
 * Wraps Qt's event dispatch so that an exception thrown by any handler ends only that action, not
 * the program. The silent abort is dropped. A cancelled database call becomes a one-line warning.
 * Every other error goes through trata, to the main window or to a plain error box.
 */
#include "app/Aplicacao.h"

#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"

namespace {

void trata(QObject* receiver, const QString& mensagem)
{
    if (frmMenuPrincipal)
        frmMenuPrincipal->ErroSistema(receiver, mensagem);
    else
        platform::widgets::Messages::error(mensagem);
}

} // namespace

bool Aplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const platform::Abort&) {
        // Already told: the action just ends.
    } catch (const platform::db::DatabaseError& e) {
        // The user cancelled a call the server kept waiting: a warning, not a report.
        if (e.kind() == platform::db::DatabaseError::Kind::Cancelled)
            platform::widgets::Messages::warning(e.message().section(QLatin1Char('\n'), 0, 0));
        else
            trata(receiver, e.message());
    } catch (const platform::data::DataError& e) {
        trata(receiver, e.message());
    } catch (const std::exception& e) {
        trata(receiver, QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception: false tells Qt the event was not handled.
    return false;
}
