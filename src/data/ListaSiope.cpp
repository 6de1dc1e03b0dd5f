#include "data/ListaSiope.h"

#include <QFileInfo>

#include "data/Configuracao.h"
#include "platform/dataset/ClientDataSet.h"

namespace lista_siope {

QString caminho(const QString& arquivo) {
  return config::nativePath(config::Retorna_Caminho(QStringLiteral("TD"))) + arquivo;
}

bool existe(const QString& arquivo) { return QFileInfo::exists(caminho(arquivo)); }

bool carrega(ClientDataSet& lista, const QString& arquivo) {
  const QString nome = caminho(arquivo);
  if (!QFileInfo::exists(nome)) return false;
  lista.loadFromFile(nome);
  return true;
}

bool titulo(const QString& chave) {
  const QString c = chave.trimmed();
  return c.isEmpty() || c == QLatin1String("N");
}

bool chaveValida(const QString& chave) { return chave.startsWith(QLatin1Char('#')); }

}  // namespace lista_siope
