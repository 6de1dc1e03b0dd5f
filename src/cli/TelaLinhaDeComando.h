#pragma once
#include <QList>
#include <QString>

#include "generator/TTela.h"

// The generation window's choices given as command-line options; the status list and the gauges go to
// stderr (a redrawn progress line on a terminal, only the finished steps otherwise).
class TelaLinhaDeComando : public TTela {
 public:
  int bimestre = 0;  // 1..6; 0 none
  QString caminho;
  QString empresa;
  bool receitas = true;
  bool despesas = true;
  bool imprimir = false;

  TelaLinhaDeComando();

  QString PEGA_TEXTO(const QString& controle) const override;
  int PEGA_INDEX(const QString& controle) const override;
  bool MARCADO(const QString& controle) const override;
  void TEXTO(const QString&, const QString&) override {}
  void FOCO(const QString&) override {}
  int statusAdiciona(const QString& caption, int imagem) override;
  void statusImagem(int linha, int imagem) override;
  void statusConclui(int linha, int ocorrencia, const QString& data) override;
  void gauge(Gauge qual, int posicao, int maximo) override;

  // The bimester combo box's items, as the window lists them.
  static QStringList itensReferencia();

 private:
  struct Linha {
    QString caption;
    int imagem = 2;
    int ocorrencia = -1;
  };
  void imprimeLinha(const Linha& linha);
  void desenhaProgresso();
  QList<Linha> linhas_;
  bool terminal_ = false;
  int parte_ = 0, todos_ = 0;  // percentages
};
