#pragma once
#include <QStringList>
#include <QTextStream>

namespace comandos {

// siope-gerador relatorio receita --de dd/mm/aaaa --ate dd/mm/aaaa [--agrupar ITEM,ITEM,...]
//   [--empresa N | --grupo N] [--layout NOME] [--titulo TEXTO] [--usuario NOME] (--pdf ARQUIVO | --xlsx ARQUIVO)
// The revenue comparative as the window prints it. --agrupar takes the items of "Totalizar pelo Nível"
// (ENTIDADE, N1 ... N11, VINGRUPO, VINCODIGO, FONINDUSO, FONGRUPO, FONCODIGO; any case); without it every
// level of the revenue code. Returns the exit status; a bad date or item is a usage error (2).
int relatorioReceita(QStringList args, QTextStream& out);

}  // namespace comandos
