#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "TestInstallation.h"

// A small municipality written by hand: a few revenue records with deductions, borrowed entities and an
// intra-budget code, and education expense records across the sections of the SIOPE file, so that the
// expected files can be worked out line by line.
class Municipio {
 public:
  explicit Municipio(TestInstallation& inst, const QString& estado = "SP");

  QSqlDatabase atual;
  QSqlDatabase seguinte;

  void receitas2018();
  void despesas2018();
  void orcamento2019();  // following year's appropriation and forecast
  void listasSiope();    // SIOPE_RECEITA_2016.XML and SIOPE_DESPESA_2017.XML in TABDEF
  // A SIOPE code list file in TABDEF: one entry per line of CODIGO, DESCRICAO, CHAVE.
  void listaSiope(const QString& arquivo, const QList<QStringList>& linhas);

  void sql(QSqlDatabase db, const QString& text);

 private:
  void basicos(QSqlDatabase db);
  TestInstallation& inst_;
};

// The generation window's choices.
#include "generator/TTela.h"
#include <QList>
#include <QMap>

class TelaTeste : public TTela {
 public:
  int indice = 0;  // bimester 1
  QString caminho;
  QString empresa;
  bool receitas = true, despesas = true, imprimir = false;
  QStringList focos;
  struct Linha {
    QString caption;
    int imagem = 2;
    int ocorrencia = -1;
  };
  QList<Linha> linhas;
  std::function<void(const QString&)> aoIniciarEtapa;  // runs when a status row is added

  QString PEGA_TEXTO(const QString& c) const override;
  int PEGA_INDEX(const QString&) const override { return indice; }
  bool MARCADO(const QString& c) const override;
  void TEXTO(const QString&, const QString&) override {}
  void FOCO(const QString& c) override { focos << c; }
  int statusAdiciona(const QString& caption, int imagem) override;
  void statusImagem(int linha, int imagem) override { linhas[linha].imagem = imagem; }
  void statusConclui(int linha, int ocorrencia, const QString&) override { linhas[linha].ocorrencia = ocorrencia; }
  void gauge(Gauge, int, int) override {}
  QStringList resumo() const;  // "caption|image|count" per row
};
