#pragma once
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

namespace comandos {

// siope-gerador layouts --pasta-ini DIR --relatorio despesa|receita
//   (--listar | --exportar NOME ARQ | --importar ARQ NOME | --copiar NOME NOVO | --renomear NOME NOVO |
//    --excluir NOME | --padrao NOME | --original) [--codigo N]
// The stored layouts of one comparative report, through the same operations as the layout manager
// window. Status 1 when the store refused (a layout supplied with the suite, a name not found or shared
// by several layouts without --codigo, a new name another layout of the report has, a name too long or
// with a line break, a file whose layout lacks what the report needs, a row another user changed
// meanwhile), 2 for wrong usage, 3 for a database or file error.
int layouts(QStringList args, QTextStream& out);
extern const char* const kUsoLayouts;

struct PedidoLayouts {
  enum class Acao { Listar, Exportar, Importar, Copiar, Renomear, Excluir, Padrao, Original };
  Acao acao = Acao::Listar;
  bool despesa = true;  // the expense comparative; false: the revenue comparative
  QString nome;         // the layout acted on
  QString outro;        // the new name (copy, rename, import) or the file (export, import)
  std::optional<int> codigo;  // --codigo: the row's key, where several rows share `nome`
};

// Runs a parsed request. `depoisDeLer` runs once the layouts were read and before anything is written.
int executaLayouts(const PedidoLayouts& pedido, QTextStream& out, const std::function<void()>& depoisDeLer = {});

}  // namespace comandos
