#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/dataset/ClientDataSet.h"

// The stored layouts of one report (table RB_RELATORIOS): the rows of one window name and one report
// name, held in memory and written back one change at a time, each in its own transaction. A changed or
// deleted row is matched on every column as it was read except LAYOUT, so a row that another user
// changed meanwhile is refused (and explained), never overwritten. Layouts supplied with the suite
// (CHAVE_VANDREL filled) cannot be altered, renamed or deleted; a copy of one can.
//
// Rows are known by their key (PASTA 0, CODIGO), never by their name: databases written before names
// were kept apart may hold two layouts of one name, and each stays reachable. A new name (new row,
// copy, import, rename) is refused when another layout of the report has it: writers of names take
// turns (a reservation of the table VERSAO, which only the suite's database updates write), and each
// looks for the name in the database once its turn has come, so two users, or two processes, giving
// one name at the same moment cannot both store it.
namespace relatorios {

struct LinhaLayout {
  int codigo = 0;
  QString nome;
  QDateTime modificado;
  QString padrao;
  bool fornecido = false;
};

class ArmazemLayouts {
 public:
  // `formulario` and `componente` are kept in capitals, as the rows store them.
  ArmazemLayouts(QSqlDatabase db, const QString& formulario, const QString& componente);

  const QString& formulario() const { return formulario_; }
  const QString& componente() const { return componente_; }

  // Reads the layouts of the report again (PreencheRelatorios); the current row is lost.
  void carrega();
  // The rows, in name order.
  QList<LinhaLayout> linhas() const;
  // The rows marked as default ("PADRAO = 'S'"), read from the database, in name order.
  QList<LinhaLayout> padroes() const;

  // Makes the row of that key current; false when there is none.
  bool seleciona(int codigo);
  // Makes the one row of that name current; false when no row, or more than one, has it.
  bool seleciona(const QString& nome);
  // The rows of that name (more than one only in a database written before names were kept apart).
  QList<LinhaLayout> comNome(const QString& nome) const;
  // Whether another row than `exceto` has that name, among the rows read.
  bool nomeEmUso(const QString& nome, std::optional<int> exceto = std::nullopt) const;
  static QString mensagemNomeEmUso(const QString& nome);
  bool temAtual() const { return atual_.has_value(); }
  LinhaLayout atual() const;
  QByteArray layoutAtual() const;
  // The stored template of a row, read from the database; empty when there is no such row.
  QByteArray layoutDe(int codigo) const;

  // Each write returns true when the database took it; a refused row, or a name another layout of the
  // report has, has been explained to the user, nothing was changed and the rows are read again.
  bool inclui(const QString& nome, const QByteArray& layout);   // PADRAO "N", TIPO 1, MODIFICADO now
  bool copia(const QString& nome);                              // the current row's LAYOUT under a new name
  bool alteraLayout(const QByteArray& layout);                  // current row
  bool renomeia(const QString& nome);                           // current row
  bool exclui();                                                // current row
  bool marcaPadrao();                                           // current row gets PADRAO "S"
  bool original();                                              // every row of the report gets PADRAO "N"

  // Database script number ("SELECT NROSCRIPT FROM VERSAO"); empty when the table has no row.
  QString numeroScript() const;

  // "MODIFICADO" is a floating-point day count from 30/12/1899, as the suite stores moments.
  static QDateTime paraDataHora(double dias);
  static double deDataHora(const QDateTime& momento);
  static QString textoDataHora(const QDateTime& momento);  // "dd/MM/yyyy hh:mm"

 private:
  void novaLinha(const QString& nome, const QByteArray& layout);
  // Sends the pending change. With `nome`, the change gives a row that name (`exceto` the row itself on
  // a rename): it is refused when another row of the report has it in the database.
  bool grava(const QString* nome = nullptr, std::optional<int> exceto = std::nullopt);
  bool nomeEmUsoNoBanco(const QString& nome, std::optional<int> exceto) const;
  void selecionaNovo(const QString& nome);
  static LinhaLayout linhaDe(const ClientDataSet& dados, int linha);

  QSqlDatabase db_;
  QString formulario_;
  QString componente_;
  ClientDataSet dados_;
  std::optional<int> atual_;  // CODIGO of the current row
};

}  // namespace relatorios
