#!/usr/bin/env bash
# check_demo_day.sh R10 WORKDIR: the default demo plant day through `r10
# report`, read back by poppler: the page count, every font an embedded
# subset with a Unicode map, and the Portuguese texts of the header, the
# chamber blocks, the totals, the legends and the footer.
# Secrets come from the environment, as the command takes them.
set -euo pipefail
r10=$1
work=$2
mkdir -p "$work"
db=$work/demo-day.db
pdf=$work/demo-day.pdf
rm -f "$db" "$pdf"
"$r10" demo-db "$db" >/dev/null
"$r10" report "$pdf" --database "$db" --user KARVO --company 1 --line 1 --date 07/10/2024 >/dev/null

status=0
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
if [ "$pages" != 247 ]; then
  echo "pages: $pages, expected 247"
  status=1
fi
title=$(pdfinfo "$pdf" | sed -n 's/^Title: *//p')
if [ "$title" != "R10 - Registro de pH em Meias Carcaças" ]; then
  echo "title: '$title'"
  status=1
fi
# pdffonts: name, type, encoding, then "emb sub uni" as yes/no.
fonts=$(pdffonts "$pdf" | tail -n +3)
if [ -z "$fonts" ] || grep -qvE '^[A-Z]{6}\+[^ ]+ +TrueType +WinAnsi +yes +yes +yes ' <<<"$fonts"; then
  printf 'fonts not all embedded subsets:\n%s\n' "$fonts"
  status=1
fi
text=$(pdftotext -layout "$pdf" -)
for expected in "Registro de pH em Meias Carcaças" "Habilitação: <Todas>" "Câmara: <Todas>" \
  "Câmara: 1 - CÂMARA DE RESFRIAMENTO 01" "Identificação dos Lotes:" "Total de Meias Carcaças" \
  "Legenda" "Motivo Desclassificações" "Contaminação fecal" "Emissão:" "Page 247"; do
  if ! grep -qF -- "$expected" <<<"$text"; then
    echo "missing text: $expected"
    status=1
  fi
done
[ $status -eq 0 ] && echo "demo day: $pages pages, $(wc -l <<<"$fonts") embedded subsets, texts intact"
exit $status
