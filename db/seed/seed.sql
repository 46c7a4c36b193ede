-- Orvalen Armazenagem: rows every installation needs.
-- Run after tables.sql and constraints.sql. This file is UTF-8; load it through
-- a connection that converts to the database character set (ISO8859_1).

-- ---------------------------------------------------------------------------
-- Settings row. Caption columns stay NULL: the program shows its built-in
-- caption ("Local", "Divisão", "Lote", "Padrão", ...) for an empty one.
-- ---------------------------------------------------------------------------

INSERT INTO TAB_PARAMETRO (ID_PARAMETRO, FM_MASCARA_QUANTIDADE, FM_MASCARA_VALOR,
    NM_SISTEMA, ST_USAR_ENTER, ST_CONFIRMA_SAIR, ST_LOGIN_USUARIO_WINDOWS,
    ST_PESQUISA_EXATA_PESSOA)
VALUES (1, '###,##0.000', '###,##0.00',
    'Orvalen Armazenagem', 'S', 'S', 'N',
    'N');

-- ---------------------------------------------------------------------------
-- Stock types. The identities are fixed: the program tests them
-- (2 = consignment; 4 and 5 are left out of the physical stock reports).
-- ---------------------------------------------------------------------------

INSERT INTO TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES,
    ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA)
VALUES (1, 'Pronta Entrega R', 'S', 'N', 'S', 'S', 'S');

INSERT INTO TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES,
    ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA)
VALUES (2, 'Consignado', 'S', 'S', 'S', 'S', 'N');

INSERT INTO TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES,
    ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA)
VALUES (3, 'Aguarda Estocagem', 'S', 'S', 'S', 'S', 'N');

INSERT INTO TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES,
    ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA)
VALUES (4, 'Aguarda Chegada', 'S', 'S', 'S', 'S', 'N');

INSERT INTO TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES,
    ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA)
VALUES (5, 'Em Falta', 'S', 'S', 'S', 'S', 'N');

INSERT INTO TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES,
    ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA)
VALUES (6, 'Pronta Entrega NR', 'S', 'N', 'S', 'S', 'S');

-- ---------------------------------------------------------------------------
-- Fixed phases of the order shipping flow. ST_LIBERADO_COMERCIAL = 'S': an
-- order waiting for checking (-3) must count as released by the commercial
-- department, otherwise checking refuses it.
-- ---------------------------------------------------------------------------

INSERT INTO FIX_SITUACAO_ORCAMENTO (ID_SITUACAO_ORCAMENTO, DS_SITUACAO_ORCAMENTO,
    ST_LIBERADO_COMERCIAL)
VALUES (-3, 'AGUARDANDO CONFERÊNCIA', 'S');

INSERT INTO FIX_SITUACAO_ORCAMENTO (ID_SITUACAO_ORCAMENTO, DS_SITUACAO_ORCAMENTO,
    ST_LIBERADO_COMERCIAL)
VALUES (-4, 'Em Contagem', 'S');

INSERT INTO FIX_SITUACAO_ORCAMENTO (ID_SITUACAO_ORCAMENTO, DS_SITUACAO_ORCAMENTO,
    ST_LIBERADO_COMERCIAL)
VALUES (-5, 'Em Expedição', 'S');

INSERT INTO FIX_SITUACAO_ORCAMENTO (ID_SITUACAO_ORCAMENTO, DS_SITUACAO_ORCAMENTO,
    ST_LIBERADO_COMERCIAL)
VALUES (-6, 'Despacho Completo', 'S');

-- ---------------------------------------------------------------------------
-- User groups: -1 opens every screen and holds every right; 1 enables all
-- buttons of register and plain screens without a permission lookup.
-- ---------------------------------------------------------------------------

INSERT INTO SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO)
VALUES (-1, 'Administradores');

INSERT INTO SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO)
VALUES (1, 'Supervisores');

-- ---------------------------------------------------------------------------
-- Built-in users. Their identities are negative, so the Delete command
-- refuses them. Passwords are stored as plain text. The administrator is
-- inserted first on purpose: while only built-in users exist, the login
-- window takes the first user row and logs it in directly. The user -2
-- registers screens and their buttons in the permission registry at every
-- screen activation.
-- ---------------------------------------------------------------------------

INSERT INTO SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA,
    ST_FATURAMENTO, ST_OPERACIONAL, ST_COMERCIAL, ST_ADMINISTRATIVO, ST_FINANCEIRO,
    ST_COMPRA, ST_OS, ST_RH)
VALUES (-1, -1, 'Administrador', 'ADMIN', 'admin',
    'N', 'N', 'N', 'S', 'N',
    'N', 'N', 'N');

INSERT INTO SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA,
    ST_FATURAMENTO, ST_OPERACIONAL, ST_COMERCIAL, ST_ADMINISTRATIVO, ST_FINANCEIRO,
    ST_COMPRA, ST_OS, ST_RH)
VALUES (-2, -1, 'Cadastro de Telas', 'CADASTRO', 'cadastro',
    'N', 'N', 'N', 'N', 'N',
    'N', 'N', 'N');
