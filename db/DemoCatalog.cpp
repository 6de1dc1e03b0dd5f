/*
 * Holds the demo municipality's chart and budget as file-local constant arrays and hands them out
 * through catalog(), which pairs each array with its element count in one static Catalog. Revenue
 * rows carry an eight-level account code plus entity, source and link codes. Expense rows carry
 * the full budget classification and an optional SIOPE field id. The title, category, deduction,
 * entity and source tables name the codes those rows use. The free functions below turn dotted
 * account codes into digit-only and SIOPE forms, and levelSixName derives a level-6 revenue name
 * from a level-7 one.
 */
#include "DemoCatalog.h"

#include <QRegularExpression>

namespace suite::demo {

namespace {

// Fontes (FONGRUPO): 001 Tesouro, 002 state transfers (FUNDEB), 004 indirect administration,
// 005 federal transfers. Own resources in SP are the groups 1, 4, 91 and 94.
const RevenueTemplate kRevenues[] = {
    {"1113.03.1.1.01", "Imposto sobre a Renda - Retido na Fonte", "IRRF - Trabalho - Principal",
     "IRRF - Rendimentos do Trabalho - Prefeitura", 1, "NV", "110000", "001", "0110", "1.001", 4200000, 0, kBothYears,
     'F'},
    {"1118.01.1.1.01", "Impostos sobre o Patrimônio", "IPTU - Principal", "IPTU - Exercício", 1, "NV", "110000", "001",
     "0110", "1.001", 9500000, 0, kBothYears, 'Q'},
    {"1118.01.4.1.01", "Impostos sobre o Patrimônio", "ITBI - Principal", "ITBI - Transmissão Inter Vivos", 1, "NV",
     "110000", "001", "0110", "1.001", 3100000, 0, kBothYears, 'F'},
    {"1118.02.3.1.01", "Impostos sobre a Produção e Circulação", "ISSQN - Principal", "ISSQN - Serviços em Geral", 1,
     "NV", "110000", "001", "0110", "1.001", 12800000, 0, kBothYears, 'F'},
    {"1121.01.0.1.01", "Taxas pela Fiscalização", "Taxa de Fiscalização de Funcionamento - Principal",
     "Taxa de Licença de Funcionamento", 1, "NV", "110000", "001", "0110", "1.001", 900000, 0, kBothYears, 'Q'},
    {"1218.01.1.1.01", "Contribuições para o RPPS", "Contribuição do Servidor Ativo para o RPPS - Principal",
     "Contribuição do Servidor Ativo - IPREM", 3, "NV", "400000", "004", "0400", "1.103", 3600000, 0, kBothYears, 'F'},
    {"1321.00.1.1.01", "Juros e Correções Monetárias", "Remuneração de Depósitos Bancários - Principal",
     "Rendimentos de Aplicações - Tesouro", 1, "NV", "110000", "001", "0110", "1.001", 600000, 0, kBothYears, 'F'},
    {"1321.00.1.1.02", "Juros e Correções Monetárias", "Remuneração de Depósitos Bancários - Principal",
     "Rendimentos de Aplicações - FUNDEB", 1, "FM", "261000", "002", "0260", "1.118", 150000, 0, kBothYears, 'F'},
    {"1321.00.1.1.03", "Juros e Correções Monetárias", "Remuneração de Depósitos Bancários - Principal",
     "Rendimentos de Aplicações - Salário-Educação", 1, "QE", "220000", "005", "0500", "1.120", 40000, 0, kBothYears,
     'F'},
    {"1321.00.1.1.01", "Juros e Correções Monetárias", "Remuneração de Depósitos Bancários - Principal",
     "Rendimentos de Aplicações - Câmara", 2, "NV", "110000", "001", "0110", "1.001", 20000, 0, kBothYears, 'F'},
    {"1321.00.1.1.04", "Juros e Correções Monetárias", "Remuneração de Depósitos Bancários - Principal",
     "Rendimentos de Investimentos do RPPS", 3, "NV", "400000", "004", "0400", "1.103", 2000000, 0, kBothYears, 'F'},
    {"1718.01.2.1.01", "Participação na Receita da União", "Cota-Parte do FPM - Cota Mensal - Principal",
     "Cota-Parte do FPM - Cota Mensal", 1, "NV", "110000", "001", "0110", "1.001", 38000000, 1, kBothYears, 'F'},
    {"1718.01.5.1.01", "Participação na Receita da União", "Cota-Parte do ITR - Principal", "Cota-Parte do ITR", 1,
     "NV", "110000", "001", "0110", "1.001", 300000, 2, kBothYears, 'F'},
    {"1718.06.1.1.01", "Transferências da LC 87/1996", "Transferência da LC 87/1996 - Principal",
     "Transferência da Lei Kandir", 1, "NV", "110000", "001", "0110", "1.001", 250000, 3, kIn2018, 'F'},
    {"1718.05.1.1.01", "Transferências do FNDE", "Transferência do Salário-Educação - Principal",
     "Salário-Educação - Cota Municipal", 1, "QE", "220000", "005", "0500", "1.120", 2400000, 0, kBothYears, 'F'},
    {"1718.05.2.1.01", "Transferências do FNDE", "Transferências do PDDE - Principal", "Dinheiro Direto na Escola", 1,
     "ED", "250000", "005", "0530", "1.122", 150000, 0, kBothYears, 'F'},
    {"1718.05.3.1.01", "Transferências do FNDE", "Transferências do PNAE - Principal", "Alimentação Escolar - PNAE", 1,
     "ED", "230000", "005", "0510", "1.122", 1100000, 0, kBothYears, 'F'},
    {"1718.05.4.1.01", "Transferências do FNDE", "Transferências do PNATE - Principal", "Transporte Escolar - PNATE", 1,
     "ED", "240000", "005", "0520", "1.122", 350000, 0, kBothYears, 'F'},
    {"1718.99.1.1.01", "Outras Transferências da União", "Outras Transferências da União - Principal",
     "Outras Transferências da União", 1, "NV", "110000", "001", "0110", "1.001", 500000, 0, kIn2019, 'F'},
    {"1728.01.1.1.01", "Participação na Receita dos Estados", "Cota-Parte do ICMS - Principal", "Cota-Parte do ICMS", 1,
     "NV", "110000", "001", "0110", "1.001", 42000000, 4, kBothYears, 'F'},
    {"1728.01.2.1.01", "Participação na Receita dos Estados", "Cota-Parte do IPVA - Principal", "Cota-Parte do IPVA", 1,
     "NV", "110000", "001", "0110", "1.001", 8500000, 5, kBothYears, 'Q'},
    {"1728.01.3.1.01", "Participação na Receita dos Estados", "Cota-Parte do IPI-Exportação - Principal",
     "Cota-Parte do IPI sobre Exportação", 1, "NV", "110000", "001", "0110", "1.001", 400000, 6, kBothYears, 'F'},
    {"1758.01.1.1.01", "Transferências de Recursos do FUNDEB", "Transferências do FUNDEB - Principal",
     "Transferências do FUNDEB", 1, "FM", "261000", "002", "0260", "1.118", 26000000, 0, kBothYears, 'F'},
    {"2418.10.1.1.01", "Transferências de Convênios da União", "Convênios da União para a Educação - Principal",
     "Convênio FNDE - Construção de Escola", 1, "ED", "270000", "005", "0700", "1.124", 1000000, 0, kBothYears, 'F'},
    {"7218.03.1.1.01", "Contribuição Patronal Intra-Orçamentária",
     "Contribuição Patronal - Servidor Ativo - Intra - Principal", "Contribuição Patronal ao IPREM", 3, "NV", "400000",
     "004", "0400", "1.103", 7200000, 0, kBothYears, 'F'},
    // A revenue record kept on a deduction account: the state's filter leaves it out of revenue.
    {"9510.99.0.0.01", "Outras Deduções da Receita", "Outras Deduções da Receita - Principal",
     "Dedução de Receita - Restituições", 1, "NV", "110000", "001", "0110", "1.001", 0, 0, kBothYears, 'N'},
};

// FUNDEB deduction accounts, in the order a revenue row's deduction number counts from: FPM
// carries 1 and the first entry here is the FPM deduction, then ITR 2, LC 87/1996 3, ICMS 4, IPVA
// 5 and IPI-Exportação 6, so number n pairs with entry n-1. The 9510.99 record in the revenues
// table is a revenue row, not one of these, and its deduction number is 0.
const Deduction kDeductions[] = {
    {"9510.01.0.0.01", "Dedução para o FUNDEB - FPM"},
    {"9510.02.0.0.01", "Dedução para o FUNDEB - ITR"},
    {"9510.03.0.0.01", "Dedução para o FUNDEB - LC 87/1996"},
    {"9510.04.0.0.01", "Dedução para o FUNDEB - ICMS"},
    {"9510.05.0.0.01", "Dedução para o FUNDEB - IPVA"},
    {"9510.06.0.0.01", "Dedução para o FUNDEB - IPI-Exportação"},
};

// Names of the first four revenue levels, keyed by the leading one to four digits of a revenue
// code; levels 5 to 8 come from each revenue row's groupName, name (through levelSixName for level
// 6) and detailName. Every prefix of every four-digit group used by the revenue rows has an entry:
// for 1718.05.1.1.01 the keys are "1", "17", "171" and "1718". A revenue row in a new group keeps
// that coverage only if all four of its prefixes are added here.
const Named kRevenueTitles[] = {
    {"1", "Receitas Correntes"},
    {"11", "Impostos, Taxas e Contribuições de Melhoria"},
    {"111", "Impostos"},
    {"1113", "Impostos sobre a Renda e Proventos"},
    {"1118", "Impostos Específicos de Estados, DF e Municípios"},
    {"112", "Taxas"},
    {"1121", "Taxas pelo Exercício do Poder de Polícia"},
    {"12", "Contribuições"},
    {"121", "Contribuições Sociais"},
    {"1218", "Contribuições Sociais Específicas de Estados, DF e Municípios"},
    {"13", "Receita Patrimonial"},
    {"132", "Valores Mobiliários"},
    {"1321", "Juros e Correções Monetárias"},
    {"17", "Transferências Correntes"},
    {"171", "Transferências da União e de suas Entidades"},
    {"1718", "Transferências da União - Específicas de Estados, DF e Municípios"},
    {"172", "Transferências dos Estados e de suas Entidades"},
    {"1728", "Transferências dos Estados - Específicas de Estados, DF e Municípios"},
    {"175", "Transferências Multigovernamentais"},
    {"1758", "Transferências Multigovernamentais - Específicas"},
    {"2", "Receitas de Capital"},
    {"24", "Transferências de Capital"},
    {"241", "Transferências da União e de suas Entidades"},
    {"2418", "Transferências da União - Específicas de Estados, DF e Municípios"},
    {"7", "Receitas Correntes Intra-Orçamentárias"},
    {"72", "Contribuições Intra-Orçamentárias"},
    {"721", "Contribuições Sociais Intra-Orçamentárias"},
    {"7218", "Contribuições Sociais Específicas - Intra-Orçamentárias"},
    {"9", "Deduções da Receita"},
    {"95", "Deduções da Receita para Formação do FUNDEB"},
    {"951", "Deduções da Receita Corrente para o FUNDEB"},
    {"9510", "Deduções para o FUNDEB - Transferências"},
};

// Organ units: 0101001 Câmara, 0202001 Administração, 0203001 Ensino Fundamental, 0203002 Educação Infantil,
// 0203003 FUNDEB, 0203004 Alimentação Escolar, 0204001 Saúde, 0205001 Obras, 0206001 IPREM.
// Links: 110 general, 212 ensino fundamental, 213 educação infantil, 220 salário-educação, 230 PNAE,
// 240 PNATE, 250 PDDE, 261/262 FUNDEB 60%/40%, 270 convênios, 300 saúde, 400 previdência.
const ExpenseTemplate kExpenses[] = {
    // Ensino fundamental, own resources.
    {1, "0203001", "12", "361", "0010", "2010", "3.1.90.11.00", "EF", "001", "0220", "1.101", "212000", 8000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "2010", "3.1.90.13.00", "EF", "001", "0220", "1.101", "212000", 1600000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "2010", "3.3.90.30.00", "EF", "001", "0220", "1.101", "212000", 900000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "2010", "3.3.90.39.00", "EF", "001", "0220", "1.101", "212000", 1200000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "2010", "3.3.90.36.00", "EF", "001", "0220", "1.101", "212000", 50000, 0, 0,
     'C', nullptr, kIn2018, false},
    {1, "0203001", "12", "361", "0010", "1010", "4.4.90.52.00", "EF", "001", "0220", "1.101", "212000", 300000, 0, 0,
     'K', nullptr, kBothYears, false},
    // Ensino fundamental, FUNDEB (FM 60%, FO 40%).
    {1, "0203003", "12", "361", "0010", "2011", "3.1.90.11.00", "FM", "002", "0260", "1.118", "261000", 12000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203003", "12", "361", "0010", "2011", "3.1.90.13.00", "FM", "002", "0260", "1.118", "261000", 2400000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203003", "12", "361", "0010", "2011", "3.1.91.13.00", "FM", "002", "0260", "1.118", "261000", 600000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203003", "12", "361", "0010", "2011", "3.1.90.11.00", "FO", "002", "0260", "1.119", "262000", 2000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203003", "12", "361", "0010", "2011", "3.1.90.16.00", "FO", "002", "0260", "1.119", "262000", 250000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203003", "12", "361", "0010", "2011", "3.3.90.30.00", "FO", "002", "0260", "1.119", "262000", 1000000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203003", "12", "361", "0010", "2011", "3.3.90.39.00", "FO", "002", "0260", "1.119", "262000", 1500000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203003", "12", "361", "0010", "1010", "4.4.90.52.00", "FO", "002", "0260", "1.119", "262000", 400000, 0, 0,
     'K', nullptr, kBothYears, false},
    // Ensino fundamental, salário-educação.
    {1, "0203001", "12", "361", "0010", "2012", "3.3.90.39.00", "QE", "005", "0500", "1.120", "220000", 800000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "2010", "3.3.90.30.00", "QE", "005", "0500", "1.120", "220000", 500000, 0, 0,
     'C', nullptr, kBothYears, false},
    // Ensino fundamental, other linked resources (PNATE, PDDE, convênio).
    {1, "0203001", "12", "361", "0010", "2012", "3.3.90.39.00", "ED", "005", "0520", "1.122", "240000", 300000, 19, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "2013", "3.3.50.41.00", "ED", "005", "0530", "1.122", "250000", 150000, 20, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "1010", "4.4.90.51.00", "ED", "005", "0700", "1.124", "270000", 1000000, 21, 0,
     'K', nullptr, kBothYears, false},
    {1, "0203001", "12", "361", "0010", "2010", "3.3.90.39.00", "ED", "005", "0700", "1.124", "270000", 200000, 0, 0,
     'C', nullptr, kBothYears, false},
    // Ensino médio, profissional, superior (own resources).
    {1, "0203001", "12", "362", "0015", "2050", "3.3.90.48.00", "NV", "001", "0220", "1.101", "212000", 200000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "363", "0015", "2051", "3.3.90.39.00", "NV", "001", "0220", "1.101", "212000", 80000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "364", "0015", "2052", "3.3.90.48.00", "NV", "001", "0220", "1.101", "212000", 120000, 0, 0,
     'C', nullptr, kBothYears, false},
    // Educação infantil: own resources, FUNDEB and salário-educação, creche and pré-escola.
    {1, "0203002", "12", "365", "0011", "2020", "3.1.90.11.00", "EI", "001", "0220", "1.101", "213000", 3000000, 0, 'C',
     'P', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2020", "3.3.90.30.00", "EI", "001", "0220", "1.101", "213000", 400000, 0, 'C',
     'C', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2020", "3.1.90.11.00", "EI", "001", "0220", "1.101", "213000", 2500000, 0, 'P',
     'P', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2020", "3.3.90.39.00", "EI", "001", "0220", "1.101", "213000", 300000, 0, 'P',
     'C', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2021", "3.1.90.11.00", "FM", "002", "0260", "1.118", "261000", 2000000, 0, 'C',
     'P', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2021", "3.1.90.11.00", "FM", "002", "0260", "1.118", "261000", 1800000, 0, 'P',
     'P', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2021", "3.3.90.30.00", "FO", "002", "0260", "1.119", "262000", 500000, 0, 'C',
     'C', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2021", "3.3.90.39.00", "FO", "002", "0260", "1.119", "262000", 300000, 0, 'P',
     'C', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2020", "3.3.90.30.00", "QE", "005", "0500", "1.120", "220000", 200000, 0, 'C',
     'C', nullptr, kBothYears, false},
    {1, "0203002", "12", "365", "0011", "2021", "4.4.90.52.00", "FM", "002", "0260", "1.118", "261000", 150000, 0, 'P',
     'K', nullptr, kIn2019, false},
    // Jovens e adultos, educação especial, educação básica: related to SIOPE fields.
    {1, "0203001", "12", "366", "0012", "2030", "3.1.90.11.00", "EF", "001", "0220", "1.101", "212000", 400000, 2, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203003", "12", "366", "0012", "2030", "3.1.90.11.00", "FM", "002", "0260", "1.118", "261000", 300000, 12, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203001", "12", "367", "0012", "2031", "3.3.90.39.00", "EF", "001", "0220", "1.101", "212000", 250000, 3, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203003", "12", "367", "0012", "2031", "3.3.90.30.00", "FO", "002", "0260", "1.119", "262000", 100000, 13, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203001", "12", "368", "0014", "2032", "3.3.90.39.00", "NV", "001", "0220", "1.101", "212000", 150000, 1, 0,
     'C', nullptr, kBothYears, false},
    // Administration, school meals, retired teachers, school sports.
    {1, "0203001", "12", "122", "0014", "2060", "3.1.90.11.00", "EF", "001", "0220", "1.101", "212000", 1500000, 1, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203001", "12", "122", "0014", "2060", "3.3.90.39.00", "EF", "001", "0220", "1.101", "212000", 400000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0203004", "12", "306", "0013", "2040", "3.3.90.30.00", "ED", "005", "0510", "1.122", "230000", 900000, 16, 0,
     'C', "07", kBothYears, false},
    {1, "0203004", "12", "306", "0013", "2040", "3.3.90.30.00", "EF", "001", "0220", "1.101", "212000", 600000, 1, 0,
     'C', "07", kBothYears, false},
    {1, "0203001", "12", "272", "0014", "2061", "3.1.90.01.00", "EF", "001", "0220", "1.101", "212000", 500000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0203001", "12", "812", "0014", "2062", "3.3.90.39.00", "NV", "001", "0220", "1.101", "212000", 50000, 0, 0,
     'C', nullptr, kBothYears, false},
    // An extra-budgetary record of the education organ (consignations withheld): never counted.
    {1, "0203001", "12", "361", "0010", "2010", "3.3.90.39.00", "EF", "001", "0220", "1.101", "212000", 0, 0, 0, 'C',
     nullptr, kIn2018, true},
    // Other functions.
    {2, "0101001", "01", "031", "0001", "2001", "3.1.90.11.00", "NV", "001", "0110", "1.001", "110000", 3500000, 0, 0,
     'P', nullptr, kBothYears, false},
    {2, "0101001", "01", "031", "0001", "2001", "3.3.90.39.00", "NV", "001", "0110", "1.001", "110000", 600000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0202001", "04", "122", "0002", "2002", "3.1.90.11.00", "NV", "001", "0110", "1.001", "110000", 9000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0202001", "04", "122", "0002", "2002", "3.3.90.39.00", "NV", "001", "0110", "1.001", "110000", 6500000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0202001", "04", "122", "0002", "2002", "3.3.90.14.00", "NV", "001", "0110", "1.001", "110000", 80000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0204001", "10", "301", "0020", "2070", "3.1.90.11.00", "NV", "001", "0310", "1.102", "300000", 10000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0204001", "10", "301", "0020", "2070", "3.3.90.30.00", "NV", "001", "0310", "1.102", "300000", 8000000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0204001", "10", "301", "0020", "2070", "3.1.90.13.00", "NV", "001", "0310", "1.102", "300000", 2000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0204001", "10", "302", "0021", "2071", "3.3.90.39.00", "NV", "001", "0310", "1.102", "300000", 18000000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0202001", "04", "122", "0002", "2002", "3.1.90.13.00", "NV", "001", "0110", "1.001", "110000", 1800000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0202001", "08", "244", "0050", "2100", "3.3.90.39.00", "NV", "001", "0110", "1.001", "110000", 6000000, 0, 0,
     'C', nullptr, kBothYears, false},
    {1, "0205001", "15", "451", "0031", "1030", "4.4.90.51.00", "NV", "001", "0110", "1.001", "110000", 14000000, 0, 0,
     'K', nullptr, kBothYears, false},
    {1, "0205001", "15", "452", "0030", "2080", "3.1.90.11.00", "NV", "001", "0110", "1.001", "110000", 5000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {1, "0205001", "15", "452", "0030", "2080", "3.3.90.39.00", "NV", "001", "0110", "1.001", "110000", 4000000, 0, 0,
     'C', nullptr, kBothYears, false},
    {3, "0206001", "09", "272", "0040", "2090", "3.1.90.01.00", "NV", "004", "0400", "1.103", "400000", 9000000, 0, 0,
     'P', nullptr, kBothYears, false},
    {3, "0206001", "09", "272", "0040", "2090", "3.3.90.39.00", "NV", "004", "0400", "1.103", "400000", 300000, 0, 0,
     'C', nullptr, kBothYears, false},
};

// Expense category names keyed by the full dotted code, the TABCATEC table; every catec an expense
// row uses is listed. 3.3.90.30.07 lines up with the school-meal rows, which keep catec
// 3.3.90.30.00 but carry desdobro "07" for their commitments: replacing the last pair of the catec
// with that desdobro gives this code.
const Named kCategories[] = {
    {"3.1.90.01.00", "Aposentadorias do RPPS"},
    {"3.1.90.04.00", "Contratação por Tempo Determinado"},
    {"3.1.90.11.00", "Vencimentos e Vantagens Fixas - Pessoal Civil"},
    {"3.1.90.13.00", "Obrigações Patronais"},
    {"3.1.90.16.00", "Outras Despesas Variáveis - Pessoal Civil"},
    {"3.1.91.13.00", "Obrigações Patronais - Intra-Orçamentárias"},
    {"3.3.50.41.00", "Contribuições"},
    {"3.3.90.14.00", "Diárias - Civil"},
    {"3.3.90.30.00", "Material de Consumo"},
    {"3.3.90.30.07", "Gêneros de Alimentação"},
    {"3.3.90.36.00", "Outros Serviços de Terceiros - Pessoa Física"},
    {"3.3.90.39.00", "Outros Serviços de Terceiros - Pessoa Jurídica"},
    {"3.3.90.48.00", "Outros Auxílios Financeiros a Pessoas Físicas"},
    {"4.4.90.51.00", "Obras e Instalações"},
    {"4.4.90.52.00", "Equipamentos e Material Permanente"},
};

// Worksheet fields by area: 1 own resources, 2 FUNDEB, 3 PNAE, 4 PNATE, 5 PDDE, 6 convênios, 7 other FNDE
// transfers, 8 other resources, 9 salário-educação, 10 FUNDEF court actions.
const SiopeField kSiopeFields[] = {
    {1, 1, nullptr, "S", "361", "Ensino Fundamental", "7"},
    {2, 1, nullptr, "S", "361", "Educação de Jovens e Adultos", "20"},
    {3, 1, nullptr, "S", "361", "Educação Especial", "24"},
    {4, 1, nullptr, "S", "362", "Ensino Médio", "189"},
    {5, 1, "C", "S", "365", "Educação Infantil - Creche", "712"},
    {6, 1, "P", "S", "365", "Educação Infantil - Pré-Escola", "11"},
    {7, 1, "C", "S", "365", "Educação Especial", "716"},
    {8, 1, "P", "S", "365", "Educação Especial", "15"},
    {9, 1, nullptr, "S", "363", "Ensino Profissional", "298"},
    {10, 1, nullptr, "S", "364", "Ensino Superior", "307"},
    {11, 2, nullptr, "N", "361", "Ensino Fundamental", "32"},
    {12, 2, nullptr, "N", "361", "Educação de Jovens e Adultos", "40"},
    {13, 2, nullptr, "N", "361", "Educação Especial", "44"},
    {14, 2, "C", "N", "365", "Educação Infantil - Creche", "730"},
    {15, 2, "P", "N", "365", "Educação Infantil - Pré-Escola", "359"},
    {16, 3, nullptr, "S", "361", "Alimentação Escolar - Ensino Fundamental", "1300"},
    {17, 3, "C", "S", "365", "Alimentação Escolar - Creche", "1310"},
    {18, 3, "P", "S", "365", "Alimentação Escolar - Pré-Escola", "1315"},
    {19, 4, nullptr, "S", "361", "Transporte Escolar - Ensino Fundamental", "1320"},
    {20, 5, nullptr, "S", "361", "PDDE - Ensino Fundamental", "1330"},
    {21, 6, nullptr, "S", "361", "Convênios - Ensino Fundamental", "1340"},
    {22, 7, nullptr, "S", "361", "Outras Transferências do FNDE - Ensino Fundamental", "1350"},
    {23, 8, nullptr, "S", "361", "Outros Recursos - Ensino Fundamental", "1360"},
    {24, 9, nullptr, "S", "361", "Ensino Fundamental", "771"},
    {25, 9, nullptr, "S", "361", "Educação de Jovens e Adultos", "775"},
    {26, 9, nullptr, "S", "361", "Educação Especial", "779"},
    {27, 9, "C", "S", "365", "Educação Infantil - Creche", "808"},
    {28, 9, "P", "S", "365", "Educação Infantil - Pré-Escola", "820"},
    {29, 10, nullptr, "S", "361", "Precatórios do FUNDEF", "1400"},
};

// The bodies that the entity numbers in the revenue and expense rows refer to: empresa 1 is the
// prefeitura, 2 the câmara, 3 the pension institute. The revenue and expense rows use only these
// three numbers, so a row for another body calls for an entry here as well.
const Entity kEntities[] = {
    {1, "PREFEITURA MUNICIPAL DE MODELANDIA", "F", "PRAÇA DA MATRIZ, 100", "CENTRO", "46.523.171/0001-04", "1", "1001"},
    {2, "CÂMARA MUNICIPAL DE MODELANDIA", "T", "RUA XV DE NOVEMBRO, 250", "CENTRO", "01.234.567/0001-90", "2", "1002"},
    {3, "INSTITUTO DE PREVIDÊNCIA MUNICIPAL DE MODELANDIA - IPREM", "T", "AVENIDA BRASIL, 1200", "JARDIM AMÉRICA",
     "05.678.901/0001-23", "2", "1003"},
};

// Resource sources by FONCODIGO, with the FONGRUPO each belongs to and whether it is linked ("S")
// or own ("N"). Every foncodigo used by a revenue or expense row appears here, and each row's
// fongrupo equals the grupo listed for its foncodigo, e.g. 0260 goes with 002 in all FUNDEB
// revenue and expense rows. Only groups 001 and 004 are marked "N", in line with the own-resource
// groups named above the revenues.
const ResourceSource kSources[] = {
    {"0110", "Tesouro - Recursos Gerais", "001", "N"},
    {"0220", "Tesouro - Educação (Impostos e Transferências)", "001", "N"},
    {"0260", "FUNDEB", "002", "S"},
    {"0310", "Tesouro - Saúde", "001", "N"},
    {"0400", "Recursos Próprios da Administração Indireta - RPPS", "004", "N"},
    {"0500", "Salário-Educação", "005", "S"},
    {"0510", "PNAE - Alimentação Escolar", "005", "S"},
    {"0520", "PNATE - Transporte Escolar", "005", "S"},
    {"0530", "PDDE - Dinheiro Direto na Escola", "005", "S"},
    {"0700", "Convênios Federais - Educação", "005", "S"},
};

// Element count of a built-in array, read from the array's type at compile time. The parameter
// binds only to a real array, so passing a pointer fails to compile rather than giving a wrong
// size.
template <typename T, int N>
constexpr int count(const T (&)[N]) {
  // N is the extent deduced from the argument: 6 for kDeductions, 3 for kEntities.
  return N;
}

}  // namespace

// Returns the one Catalog shared by all callers. The function-local static is built on the first
// call, and the language makes that initialization run once even with concurrent first callers.
// The arrays it points at have static storage, so the pointers stay valid for the rest of the
// program.
const Catalog& catalog() {
  // Each pointer is followed by its own count in the member order Catalog declares, because
  // aggregate initialization fills members in that order; swapping two slots would pair a table
  // with another table's count. Counts come from count(), so adding a row needs no other edit.
  // SIOPE field ids run 1 to 29 in table order, so an expense row's siopeId n names entry n-1, and
  // 0 names none. Rows are passed on as they stand: the years masks and the extra flag are not
  // applied here.
  static const Catalog c{kRevenues,      count(kRevenues),      kDeductions,  count(kDeductions),
                         kRevenueTitles, count(kRevenueTitles), kExpenses,    count(kExpenses),
                         kCategories,    count(kCategories),    kSiopeFields, count(kSiopeFields),
                         kEntities,      count(kEntities),      kSources,     count(kSources)};
  // Callers receive a reference to the static, so every call sees the same tables.
  return c;
}

// Keeps each character QChar::isDigit accepts, in its original order, and drops the rest:
// "3.1.90.11.00" gives "31901100". Empty or digit-free input gives an empty string.
QString digits(const QString& code) {
  // Built up one character at a time, so the result is never longer than the input.
  QString out;
  for (const QChar c : code)
    if (c.isDigit()) out += c;
  return out;
}

// Takes the first eight digits, the national levels of a revenue code: "1718.01.2.1.01" has digits
// "1718012101", of which "17180121" is kept and the municipal "01" dropped. A code with fewer than
// eight digits comes back whole, since left() does not pad.
QString nationalDigits(const QString& codre) { return digits(codre).left(8); }

// Wraps the national digits as "4", eight digits, "00": 1718.01.2.1.01 gives "41718012100", eleven
// characters. Rows that share the first eight digits, such as the 1321.00.1.1.0x interest rows,
// all map to the same SIOPE account.
QString siopeRevenueCode(const QString& codre) { return '4' + nationalDigits(codre) + QStringLiteral("00"); }

// "49", eight national digits, "0", again eleven characters. The argument is the revenue code
// being deducted, so the FPM row 1718.01.2.1.01 gives "49171801210".
QString siopeDeductionCode(const QString& codre) { return QStringLiteral("49") + nationalDigits(codre) + '0'; }

QString siopeExpenseCode(const QString& catec) { return '3' + digits(catec) + QStringLiteral("00"); }

// Derives the level-6 name by removing a trailing " - Principal": "Cota-Parte do ITR - Principal"
// becomes "Cota-Parte do ITR". The match is exact and case-sensitive, so any other ending, an
// empty name included, comes back unchanged.
QString levelSixName(const QString& levelSeven) {
  // Works on a local copy, leaving the caller's string as it was.
  QString name = levelSeven;
  // 12 is the length of " - Principal", three separator characters plus nine letters; the literal
  // and the count have to change together.
  if (name.endsWith(QStringLiteral(" - Principal"))) name.chop(12);
  return name;
}

}  // namespace suite::demo
