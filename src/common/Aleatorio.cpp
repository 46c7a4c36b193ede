#include "common/Aleatorio.h"

#include <QRandomGenerator>

#include <random>

namespace {

std::mt19937& gerador()
{
    static std::mt19937 g(5489u); // the fixed start a generator has until the program seeds it
    return g;
}

} // namespace

void IniciaGeradorAleatorio()
{
    IniciaGeradorAleatorio(QRandomGenerator::system()->generate());
}

void IniciaGeradorAleatorio(std::uint32_t semente)
{
    gerador().seed(semente);
}

int Aleatorio(int limite)
{
    if (limite < 1)
        return 0;
    return std::uniform_int_distribution<int>(0, limite - 1)(gerador());
}
