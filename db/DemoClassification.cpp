/*
 * Names every code of the budget classification used by the demo data, one file-local table per
 * level, and classification() gathers the fifteen tables into one static Classification. The
 * tables run from the institutional chain (poder, órgão, unidade) through the functional and
 * programme codes (função, subfunção, programa, projeto/atividade) and the parts of an expense
 * category (categoria, grupo, modalidade, elemento) to the resource groups, STN sources and link
 * codes. Each code the catalog's expense rows use in these positions has a name here.
 */
#include "DemoClassification.h"

namespace suite::demo {
namespace {

// Two-digit powers. An órgão code starts with its poder, so 0101 sits under 01 and 0202 to 0206
// under 02.
const Named kPoderes[] = {{"01", "PODER LEGISLATIVO"}, {"02", "PODER EXECUTIVO"}};
// Four-digit órgãos; each unit code below begins with its órgão, e.g. 0203001 to 0203004 all fall
// under 0203.
const Named kOrgaos[] = {{"0101", "CÂMARA MUNICIPAL"},
                         {"0202", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO"},
                         {"0203", "SECRETARIA MUNICIPAL DE EDUCAÇÃO"},
                         {"0204", "SECRETARIA MUNICIPAL DE SAÚDE"},
                         {"0205", "SECRETARIA MUNICIPAL DE OBRAS E SERVIÇOS URBANOS"},
                         {"0206", "INSTITUTO DE PREVIDÊNCIA MUNICIPAL"}};
// Seven-digit units, the codlo of the expense rows: the órgão followed by a three-digit sequence.
const Named kUnidades[] = {{"0101001", "CÂMARA MUNICIPAL"},
                           {"0202001", "DEPARTAMENTO DE ADMINISTRAÇÃO"},
                           {"0203001", "ENSINO FUNDAMENTAL"},
                           {"0203002", "EDUCAÇÃO INFANTIL"},
                           {"0203003", "FUNDEB"},
                           {"0203004", "ALIMENTAÇÃO ESCOLAR"},
                           {"0204001", "FUNDO MUNICIPAL DE SAÚDE"},
                           {"0205001", "DEPARTAMENTO DE SERVIÇOS URBANOS"},
                           {"0206001", "IPREM"}};
// Two-digit functions, matched by the funcao of the expense rows.
const Named kFuncoes[] = {{"01", "LEGISLATIVA"},        {"04", "ADMINISTRAÇÃO"},   {"08", "ASSISTÊNCIA SOCIAL"},
                          {"09", "PREVIDÊNCIA SOCIAL"}, {"10", "SAÚDE"},           {"12", "EDUCAÇÃO"},
                          {"15", "URBANISMO"},          {"27", "DESPORTO E LAZER"}};
// Three-digit subfunctions. The SIOPE fields key on 361, 362, 363, 364 and 365 from this list.
const Named kSubfuncoes[] = {{"031", "AÇÃO LEGISLATIVA"},
                             {"122", "ADMINISTRAÇÃO GERAL"},
                             {"244", "ASSISTÊNCIA COMUNITÁRIA"},
                             {"272", "PREVIDÊNCIA DO REGIME ESTATUTÁRIO"},
                             {"301", "ATENÇÃO BÁSICA"},
                             {"302", "ASSISTÊNCIA HOSPITALAR E AMBULATORIAL"},
                             {"306", "ALIMENTAÇÃO E NUTRIÇÃO"},
                             {"361", "ENSINO FUNDAMENTAL"},
                             {"362", "ENSINO MÉDIO"},
                             {"363", "ENSINO PROFISSIONAL"},
                             {"364", "ENSINO SUPERIOR"},
                             {"365", "EDUCAÇÃO INFANTIL"},
                             {"366", "EDUCAÇÃO DE JOVENS E ADULTOS"},
                             {"367", "EDUCAÇÃO ESPECIAL"},
                             {"368", "EDUCAÇÃO BÁSICA"},
                             {"451", "INFRAESTRUTURA URBANA"},
                             {"452", "SERVIÇOS URBANOS"},
                             {"812", "DESPORTO COMUNITÁRIO"}};
// Four-digit programmes, the programa of the expense rows.
const Named kProgramas[] = {{"0001", "PROCESSO LEGISLATIVO"},
                            {"0002", "GESTÃO ADMINISTRATIVA"},
                            {"0010", "ENSINO FUNDAMENTAL DE QUALIDADE"},
                            {"0011", "EDUCAÇÃO INFANTIL PARA TODOS"},
                            {"0012", "EDUCAÇÃO INCLUSIVA"},
                            {"0013", "ALIMENTAÇÃO ESCOLAR SAUDÁVEL"},
                            {"0014", "GESTÃO DA EDUCAÇÃO"},
                            {"0015", "APOIO AO ESTUDANTE"},
                            {"0020", "SAÚDE DA FAMÍLIA"},
                            {"0021", "ASSISTÊNCIA HOSPITALAR"},
                            {"0030", "CIDADE LIMPA"},
                            {"0031", "CIDADE MELHOR"},
                            {"0040", "PREVIDÊNCIA MUNICIPAL"},
                            {"0050", "ASSISTÊNCIA SOCIAL"}};
// Four-digit projects and activities. The 1xxx codes, 1010 and 1030, appear only on capital ('K')
// expense rows.
const Named kProjetosAtividades[] = {{"1010", "CONSTRUÇÃO E AMPLIAÇÃO DE ESCOLAS"},
                                     {"1030", "PAVIMENTAÇÃO DE VIAS URBANAS"},
                                     {"2001", "MANUTENÇÃO DA CÂMARA MUNICIPAL"},
                                     {"2002", "MANUTENÇÃO DOS SERVIÇOS ADMINISTRATIVOS"},
                                     {"2010", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"},
                                     {"2011", "MANUTENÇÃO DO ENSINO FUNDAMENTAL - FUNDEB"},
                                     {"2012", "TRANSPORTE ESCOLAR"},
                                     {"2013", "DINHEIRO DIRETO NA ESCOLA"},
                                     {"2020", "MANUTENÇÃO DA EDUCAÇÃO INFANTIL"},
                                     {"2021", "MANUTENÇÃO DA EDUCAÇÃO INFANTIL - FUNDEB"},
                                     {"2030", "EDUCAÇÃO DE JOVENS E ADULTOS"},
                                     {"2031", "EDUCAÇÃO ESPECIAL"},
                                     {"2032", "FORMAÇÃO CONTINUADA DA EDUCAÇÃO BÁSICA"},
                                     {"2040", "MERENDA ESCOLAR"},
                                     {"2050", "AUXÍLIO TRANSPORTE A ESTUDANTES DO ENSINO MÉDIO"},
                                     {"2051", "CURSOS PROFISSIONALIZANTES"},
                                     {"2052", "BOLSAS DE ESTUDO - ENSINO SUPERIOR"},
                                     {"2060", "ADMINISTRAÇÃO DA SECRETARIA DE EDUCAÇÃO"},
                                     {"2061", "INATIVOS E PENSIONISTAS DA EDUCAÇÃO"},
                                     {"2062", "ESPORTE ESCOLAR"},
                                     {"2070", "ATENÇÃO BÁSICA À SAÚDE"},
                                     {"2071", "MANUTENÇÃO DO HOSPITAL MUNICIPAL"},
                                     {"2080", "LIMPEZA PÚBLICA"},
                                     {"2090", "APOSENTADORIAS E PENSÕES DO RPPS"},
                                     {"2100", "PROTEÇÃO SOCIAL BÁSICA"}};
// First digit of a category code: 3 in 3.1.90.11.00, 4 in 4.4.90.52.00.
const Named kCategorias[] = {{"3", "DESPESAS CORRENTES"}, {"4", "DESPESAS DE CAPITAL"}};
// Second digit of a category code: 1 in 3.1.90.11.00, 3 in 3.3.90.39.00, 4 in 4.4.90.52.00.
const Named kGrupos[] = {
    {"1", "PESSOAL E ENCARGOS SOCIAIS"}, {"3", "OUTRAS DESPESAS CORRENTES"}, {"4", "INVESTIMENTOS"}};
// Third part of a category code, two digits: 90 in most categories, 91 in 3.1.91.13.00 and 50 in
// 3.3.50.41.00.
const Named kModalidades[] = {{"50", "TRANSF. A INSTITUIÇÕES PRIVADAS SEM FINS LUCRATIVOS"},
                              {"90", "APLICAÇÕES DIRETAS"},
                              {"91", "APLICAÇÃO DIRETA DECORRENTE DE OPERAÇÃO ENTRE ÓRGÃOS"}};
// Fourth part of a category code, two digits. Every element in the catalog's category codes is
// listed; 30 covers both 3.3.90.30.00 and 3.3.90.30.07.
const Named kElementos[] = {{"01", "APOSENTADORIAS DO RPPS"},
                            {"04", "CONTRATAÇÃO POR TEMPO DETERMINADO"},
                            {"11", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
                            {"13", "OBRIGAÇÕES PATRONAIS"},
                            {"14", "DIÁRIAS - CIVIL"},
                            {"16", "OUTRAS DESPESAS VARIÁVEIS - PESSOAL CIVIL"},
                            {"30", "MATERIAL DE CONSUMO"},
                            {"36", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA"},
                            {"39", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
                            {"41", "CONTRIBUIÇÕES"},
                            {"48", "OUTROS AUXÍLIOS FINANCEIROS A PESSOAS FÍSICAS"},
                            {"51", "OBRAS E INSTALAÇÕES"},
                            {"52", "EQUIPAMENTOS E MATERIAL PERMANENTE"}};
// Three-digit FONGRUPO codes. The revenue and expense rows use 001, 002, 004 and 005; 001, 004,
// 091 and 094 are the groups the catalog's note counts as own resources.
const Named kFontesGrupo[] = {{"001", "TESOURO"},
                              {"002", "TRANSFERÊNCIAS E CONVÊNIOS ESTADUAIS - VINCULADOS"},
                              {"003", "RECURSOS PRÓPRIOS DE FUNDOS ESPECIAIS DE DESPESA - VINCULADOS"},
                              {"004", "RECURSOS PRÓPRIOS DA ADMINISTRAÇÃO INDIRETA"},
                              {"005", "TRANSFERÊNCIAS E CONVÊNIOS FEDERAIS - VINCULADOS"},
                              {"006", "OUTRAS FONTES DE RECURSOS"},
                              {"007", "OPERAÇÕES DE CRÉDITO"},
                              {"091", "TESOURO - EXERCÍCIOS ANTERIORES"},
                              {"094", "RECURSOS PRÓPRIOS DA ADMINISTRAÇÃO INDIRETA - EXERCÍCIOS ANTERIORES"}};
// STN sources in the dotted 1.nnn form that the rows carry in fonteStn; each such code a row uses
// is listed.
const Named kFontesStn[] = {{"1.001", "RECURSOS ORDINÁRIOS"},
                            {"1.101", "RECEITAS DE IMPOSTOS E DE TRANSFERÊNCIA DE IMPOSTOS - EDUCAÇÃO"},
                            {"1.102", "RECEITAS DE IMPOSTOS E DE TRANSFERÊNCIA DE IMPOSTOS - SAÚDE"},
                            {"1.103", "CONTRIBUIÇÃO PARA O REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL"},
                            {"1.118", "TRANSFERÊNCIAS DO FUNDEB - PROFISSIONAIS DO MAGISTÉRIO"},
                            {"1.119", "TRANSFERÊNCIAS DO FUNDEB - OUTROS"},
                            {"1.120", "TRANSFERÊNCIA DO SALÁRIO-EDUCAÇÃO"},
                            {"1.122", "OUTRAS TRANSFERÊNCIAS DO FNDE"},
                            {"1.124", "TRANSFERÊNCIAS DE CONVÊNIOS - EDUCAÇÃO"}};
// Three-digit link groups, the first three digits of a six-digit link, so 212000 and 212001 both
// fall under 212.
const Named kVinculosGrupo[] = {{"110", "GERAL"},
                                {"212", "ENSINO FUNDAMENTAL"},
                                {"213", "EDUCAÇÃO INFANTIL"},
                                {"220", "SALÁRIO-EDUCAÇÃO"},
                                {"230", "PNAE - ALIMENTAÇÃO ESCOLAR"},
                                {"240", "PNATE - TRANSPORTE ESCOLAR"},
                                {"250", "PDDE - DINHEIRO DIRETO NA ESCOLA"},
                                {"261", "FUNDEB - MAGISTÉRIO 60%"},
                                {"262", "FUNDEB - OUTROS 40%"},
                                {"270", "CONVÊNIOS - EDUCAÇÃO"},
                                {"300", "SAÚDE"},
                                {"400", "PREVIDÊNCIA"}};
// Six-digit links, VINGRUPO followed by VINCODIGO; each vin on a revenue or expense row is one of
// these.
const Named kVinculos[] = {{"110000", "GERAL"},
                           {"212000", "ENSINO FUNDAMENTAL - 25% IMPOSTOS"},
                           {"212001", "ENSINO FUNDAMENTAL - TRANSPORTE PRÓPRIO"},
                           {"213000", "EDUCAÇÃO INFANTIL - 25% IMPOSTOS"},
                           {"220000", "SALÁRIO-EDUCAÇÃO - COTA MUNICIPAL"},
                           {"230000", "PNAE"},
                           {"240000", "PNATE"},
                           {"250000", "PDDE"},
                           {"261000", "FUNDEB 60% - MAGISTÉRIO"},
                           {"262000", "FUNDEB 40% - OUTRAS DESPESAS"},
                           {"270000", "CONVÊNIO FNDE - CONSTRUÇÃO DE ESCOLA"},
                           {"300000", "SAÚDE - 15% IMPOSTOS"},
                           {"400000", "RPPS"}};

}  // namespace

// Returns the one shared instance, built on the first call; the tables it refers to have static
// storage and outlive every caller.
const Classification& classification() {
  // Braced initialization takes the tables positionally, poderes first and vínculos last, so this
  // order has to match the order in which Classification declares them.
  static const Classification names{kPoderes, kOrgaos, kUnidades, kFuncoes, kSubfuncoes, kProgramas, kProjetosAtividades, kCategorias, kGrupos, kModalidades, kElementos, kFontesGrupo, kFontesStn, kVinculosGrupo, kVinculos};
  return names;
}

}  // namespace suite::demo
