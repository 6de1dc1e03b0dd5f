/*
 * Finds and loads SIOPE's code lists from the TD folder and classifies their CHAVE values. carrega
 * checks for the required fields right after loading, so every reader can rely on CODIGO and CHAVE
 * being there.
 */
#include "data/ListaSiope.h"

#include <QFileInfo>

#include "data/Configuracao.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"

namespace lista_siope {

QString caminho(const QString& arquivo) {
  // The file name is appended with no separator added between it and the folder text.
  return config::nativePath(config::Retorna_Caminho(QStringLiteral("TD"))) + arquivo;
}

bool existe(const QString& arquivo) { return QFileInfo::exists(caminho(arquivo)); }

bool carrega(ClientDataSet& lista, const QString& arquivo) {
  const QString nome = caminho(arquivo);
  if (!QFileInfo::exists(nome)) return false;
  lista.loadFromFile(nome);
  // Every reader finds its codes by CODIGO and tells titles and valid codes by CHAVE.
  for (const QString& campo : {QStringLiteral("CODIGO"), QStringLiteral("CHAVE")})
    if (!lista.hasField(campo)) {
      // Closes the list before throwing, so a list lacking a field is not left open.
      lista.close();
      throw DataPacketError(
          QStringLiteral("Lista de códigos do SIOPE inválida \"%1\": falta o campo %2.").arg(nome, campo), nome);
    }
  return true;
}

bool titulo(const QString& chave) {
  const QString c = chave.trimmed();
  // The value is trimmed first, so " N " also marks a title.
  return c.isEmpty() || c == QLatin1String("N");
}

// Not trimmed: " #1" does not count as valid.
bool chaveValida(const QString& chave) { return chave.startsWith(QLatin1Char('#')); }

}  // namespace lista_siope
