#pragma once
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "generator/Periodo.h"
#include "generator/Statements.h"
#include "platform/dataset/ClientDataSet.h"

// The rows of one expense query as the merge reads them: a data set and which of its rows, in the order
// the query gives them.
struct LinhasDaConsulta {
  std::shared_ptr<const ClientDataSet> dados;
  std::vector<int> linhas;
};

// Where a run reads its figures. Every plan gives every query the same rows in the same order, so the
// work documents and the file come out the same:
// - PlanoConjunto, the run's own: one DESPESA_NIVEL query per period and database answers every expense
//   query at once (each query's rows are picked in memory by 0/1 columns the database works out with
//   the query's own conditions). Where a query's rows tie on its sort keys but differ in what the merge
//   takes from the first of them, the order is the engine's alone, and that query is asked on its own.
//   Every read of a database happens in one snapshot transaction, so the figures come from one moment
//   however many users post movements meanwhile;
// - the literal plan (bench/planoliteral, linked only by the benchmark and the test that compares the
//   plans): every expense query on its own and one following-year query per account, each in a
//   transaction of its own: the statement sequence the generator ran first.
class PlanoDeLeitura {
 public:
  using Conexao = std::function<QSqlDatabase()>;
  virtual ~PlanoDeLeitura() = default;

  virtual QSqlDatabase atual() = 0;     // the current exercise's database
  virtual QSqlDatabase seguinte() = 0;  // the following exercise's
  // Every expense query the part will ask, current year and following year, told before it asks the
  // first; a plan that reads query by query never asks.
  struct Anuncio {
    QList<statements::ExpenseFilter> atuais, seguintes;
  };
  virtual void anuncia(const std::function<Anuncio()>& consultas) = 0;
  // A query of an expense section (current year), the following year's appropriation of one account
  // narrowed as that query, and the FUNDEB records of one type without amounts.
  virtual LinhasDaConsulta secao(const statements::ExpenseFilter& filtro) = 0;
  virtual LinhasDaConsulta orcadoSeguinte(const statements::ExpenseFilter& filtro, const QString& conta) = 0;
  virtual LinhasDaConsulta fundeb(const statements::ExpenseFilter& filtro, const QString& tipo) = 0;
};

class PlanoConjunto : public PlanoDeLeitura {
 public:
  // Opens the run's own connection to the current exercise (`base`, as the database context reaches it)
  // on the calling thread and starts its snapshot. The following exercise's connection is the
  // generator's; its snapshot starts at its first read here.
  PlanoConjunto(const Periodo& periodo, const QString& base, Conexao seguinte);
  // Ends both snapshots (nothing was written) and closes the run's connection.
  ~PlanoConjunto() override;

  QSqlDatabase atual() override { return atual_; }
  QSqlDatabase seguinte() override;
  void anuncia(const std::function<Anuncio()>& consultas) override;
  LinhasDaConsulta secao(const statements::ExpenseFilter& filtro) override;
  LinhasDaConsulta orcadoSeguinte(const statements::ExpenseFilter& filtro, const QString& conta) override;
  LinhasDaConsulta fundeb(const statements::ExpenseFilter& filtro, const QString& tipo) override;

  // The rows of a period query, with where to find what each query picks by.
  struct Periodo_;

 private:
  std::shared_ptr<Periodo_> carrega(QSqlDatabase db, statements::PeriodAmounts valores,
                                    const QList<statements::ExpenseFilter>& filtros);
  LinhasDaConsulta escolhe(const Periodo_& p, const statements::ExpenseFilter& filtro,
                           const std::vector<int>& candidatas) const;
  bool ordemDoMotor(const Periodo_& p, const LinhasDaConsulta& linhas) const;

  Periodo periodo_;
  QString nomeConexao_;
  QSqlDatabase atual_;
  Conexao abreSeguinte_;
  QSqlDatabase seguinte_;
  bool seguinteEmTransacao_ = false;
  QList<statements::ExpenseFilter> atuais_, seguintes_;
  std::shared_ptr<Periodo_> periodoAtual_, periodoSeguinte_;
  QHash<QString, std::shared_ptr<QSqlQuery>> preparadas_;  // following-year queries asked account by account
};
