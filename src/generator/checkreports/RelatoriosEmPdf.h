#pragma once
#include <QString>
#include <QStringList>

#include "generator/checkreports/RelatoriosDoGerador.h"

// The command line's reports: each one written as a PDF into a folder, named after the report:
// "RECEITA.pdf", "DESPESA.pdf", "RECEITAS_NAO_IMPORTADAS.pdf", "DESPESAS_NAO_IMPORTADAS.pdf". A file of
// that name is replaced only once the new one is complete.
class RelatoriosEmPdf : public RelatoriosDoGerador {
 public:
  // Creates the folder when it does not exist; AppError when it cannot be created.
  explicit RelatoriosEmPdf(const QString& pasta);

  // Every file a run may write into `pasta`, for the output guard to look at before the run.
  static QStringList arquivosPossiveis(const QString& pasta);

  const QString& pasta() const { return pasta_; }
  // The files written, in the order the run produced them.
  const QStringList& arquivos() const { return arquivos_; }

 protected:
  void emite(report::Report& relatorio, const QString& nome) override;

 private:
  QString pasta_;
  QStringList arquivos_;
};
