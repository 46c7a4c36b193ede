#include "app/Aplicacao.h"
#include "app/Inicio.h"

#include <QLocale>

int main(int argc, char** argv)
{
    Aplicacao app(argc, argv);
    // Numbers and dates follow the Brazilian conventions whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return IniciaPrograma();
}
