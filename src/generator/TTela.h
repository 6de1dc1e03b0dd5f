#pragma once
#include <QString>

// What the generator sees of the generation window: the values the user chose, the status list and the
// two gauges. The window implements it with its controls, the command line with its options and the
// terminal, tests with plain fields.
class TTela {
 public:
  enum class Gauge { Parte, Todos };

  virtual ~TTela() = default;

  // "PEGA_TEXTO": the text of "edCaminho", "edEmpresa" or "cboReferencia".
  virtual QString PEGA_TEXTO(const QString& controle) const = 0;
  // "PEGA_INDEX": the chosen item of "cboReferencia" (-1 when none).
  virtual int PEGA_INDEX(const QString& controle) const = 0;
  // Whether "chReceitas", "chDespesas" or "chImprimir" is checked.
  virtual bool MARCADO(const QString& controle) const = 0;
  // "TEXTO": the caption of a label ("lblGerando", "lblNome").
  virtual void TEXTO(const QString& controle, const QString& texto) = 0;
  // Puts the focus on a control after a refused check.
  virtual void FOCO(const QString& controle) = 0;

  // The status list: a new row with its caption and image; the image of row `linha`; the
  // "Ocorrência" and "Data" columns of row `linha`.
  virtual int statusAdiciona(const QString& caption, int imagem) = 0;
  virtual void statusImagem(int linha, int imagem) = 0;
  virtual void statusConclui(int linha, int ocorrencia, const QString& data) = 0;

  // A gauge shows `posicao` of `maximo` (as a percentage).
  virtual void gauge(Gauge qual, int posicao, int maximo) = 0;

  // Lets the window repaint between steps.
  virtual void processaEventos() {}
};
