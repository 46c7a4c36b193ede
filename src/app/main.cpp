#include "app/Inicio.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Numbers and dates follow the Brazilian conventions whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    IniciaPrograma();
    return 0;
}
