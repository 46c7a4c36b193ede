#include "app/Aplicacao.h"
#include "app/Inicio.h"
#include "platform/widgets/DatabaseWait.h"

#include <QLocale>

int main(int argc, char** argv)
{
    Aplicacao app(argc, argv);
    // Numbers and dates follow the Brazilian conventions whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A database call that keeps the program waiting shows the waiting window instead of a frozen screen.
    platform::widgets::DatabaseWaitWindow::install();
    // The status of the program's end: not zero after a fatal warning or a failed start.
    return IniciaPrograma();
}
