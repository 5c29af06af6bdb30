# bash completion for lingofix, gxt-dump and gxt-make.
# Installed as share/bash-completion/completions/lingofix (and linked for the tools); works
# sourced alone and loaded by the bash-completion package alike, so it reads the words as
# bash gives them and uses none of that package's functions.

# Sets cur (the text being completed), option (the option whose value it is, or empty) and
# prefix (what each answer must start with). bash splits "-PATH=game" into "-PATH", "=" and
# "game" while "=" is in COMP_WORDBREAKS (its default); without it the word stays whole, and
# so does its answer.
_lingofix_current() {
  local cword=$COMP_CWORD
  cur=${COMP_WORDS[cword]} option="" prefix=""
  if [[ $cur == = ]]; then
    option=${COMP_WORDS[cword - 1]} cur=""
  elif ((cword > 1)) && [[ ${COMP_WORDS[cword - 1]} == = ]]; then
    option=${COMP_WORDS[cword - 2]}
  elif [[ $cur == -*=* ]]; then
    option=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
  fi
  # An opening quote is the shell's, not the name's.
  cur=${cur#[\"\']}
}

# The words before the current one, with "OPTION" "=" "VALUE" joined again.
_lingofix_before() {
  before=()
  local i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((${#before[@]})) && [[ $word == = || ${COMP_WORDS[i - 1]} == = ]]; then
      before[${#before[@]} - 1]+=$word
    else
      before+=("$word")
    fi
  done
}

# Files matching the pattern (all files without one) and folders, as answers for cur.
_lingofix_files() {
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  if [[ -n ${1-} ]]; then
    COMPREPLY=($(compgen -f -X "!$1" -- "$cur") $(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

# The names --restore takes: the GXT files the game folder's backup holds, else the games'
# language names.
_lingofix_backup_names() {
  local folder=. word names=() file
  for word in "${before[@]}"; do
    [[ $word == -[Pp][Aa][Tt][Hh]=* ]] && folder=${word#*=}
  done
  folder=${folder#[\"\']} folder=${folder%[\"\']}
  [[ $folder == \~* ]] && folder=$HOME${folder:1}
  for file in "$folder/text/gta Lingofix Backup/"*.[gG][xX][tT]; do
    [[ -f $file ]] || continue
    file=${file##*/}
    names+=("${file%.*}")
  done
  ((${#names[@]})) || names=(american french german italian spanish)
  COMPREPLY=($(compgen -W "${names[*],,}" -- "$cur"))
}

# The options in $1 that start with cur; one that takes its value behind "=" goes on
# without a space.
_lingofix_options() {
  COMPREPLY=($(compgen -W "$1" -- "$cur"))
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
}

_lingofix() {
  local cur option prefix before=() mode="" word
  _lingofix_current
  _lingofix_before
  for word in "${before[@]}"; do
    case $word in
      --check | --restore | --build-standalone | --from-utf8 | --diff) mode=$word ;;
    esac
  done

  if [[ -n $option ]]; then
    case $option in
      -[Ff][Ii][Ll][Ee]) _lingofix_files '*.[sS][kK][rR]' ;;
      -[Pp][Aa][Tt][Hh] | --path)
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -- "$cur")) ;;
      -[Qq][Uu][Ii][Ee][Tt] | -[Aa][Ss][Kk]) COMPREPLY=($(compgen -W "0 1" -- "$cur")) ;;
      --output | --base | --glyphs) _lingofix_files ;;
      --name) COMPREPLY=($(compgen -W "american french german italian spanish" -- "$cur")) ;;
      *) COMPREPLY=() ;;
    esac
    [[ -n $prefix ]] && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
    return 0
  fi

  local options
  case $mode in
    --check) options="-PATH= --quiet --utf8" ;;
    --restore) options="-PATH= --original --dry-run" ;;
    --build-standalone) options="--output= --path= --quiet --ask --base= --help" ;;
    --from-utf8) options="--vc --g3 --glyphs=" ;;
    --diff) options="-PATH= --name= --utf8 --glyphs=" ;;
    *) options="-FILE= -PATH= -QUIET=1 -ASK=1 --dry-run --utf8 --glyphs= --check --restore --build-standalone
                --from-utf8 --diff --help -h --version" ;;
  esac

  if [[ $cur == -* ]]; then
    _lingofix_options "$options"
    return 0
  fi

  case $mode in
    --check | --build-standalone) _lingofix_files '*.[sS][kK][rR]' ;;
    --diff) _lingofix_files '*.[gG][xX][tT]' ;;
    --restore) _lingofix_backup_names ;;
    *) _lingofix_files ;;
  esac
}

_lingofix_tools() {
  local cur option prefix
  _lingofix_current
  if [[ -n $option ]]; then
    COMPREPLY=()
    [[ $option == --glyphs ]] && _lingofix_files
    [[ -n $prefix ]] && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
    return 0
  fi
  if [[ $cur == -* ]]; then
    local options="--help --version --utf8 --glyphs="
    [[ ${COMP_WORDS[0]##*/} == gxt-make ]] && options+=" --vc --g3"
    _lingofix_options "$options"
    return 0
  fi
  _lingofix_files
}

complete -F _lingofix lingofix
complete -F _lingofix_tools gxt-dump gxt-make
