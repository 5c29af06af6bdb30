# bash completion for lingofix, gxt-dump and gxt-make.
# Installed as share/bash-completion/completions/lingofix (and linked for the tools).

_lingofix() {
  local cur prev words cword split=false
  # bash splits "-PATH=folder" at "=": the value is the word, the option the one before it.
  if ! _init_completion -s 2>/dev/null; then
    COMPREPLY=()
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
    if [[ $cur == = ]]; then
      cur="" split=true
    elif [[ $prev == = ]]; then
      prev=${words[cword - 2]} split=true
    fi
  fi

  local mode="" word
  for word in "${words[@]:1:cword-1}"; do
    case $word in
      --check | --restore | --build-standalone | --from-utf8 | --diff) mode=$word ;;
    esac
  done

  if $split; then
    case $prev in
      -[Ff][Ii][Ll][Ee])
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -X '!*.[sS][kK][rR]' -- "$cur") $(compgen -d -- "$cur")) ;;
      -[Pp][Aa][Tt][Hh] | --path)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -d -- "$cur")) ;;
      -[Qq][Uu][Ii][Ee][Tt] | -[Aa][Ss][Kk]) COMPREPLY=($(compgen -W "0 1" -- "$cur")) ;;
      --output | --base | --glyphs)
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur")) ;;
      --name) COMPREPLY=($(compgen -W "american french german italian spanish" -- "$cur")) ;;
    esac
    return
  fi

  local options
  case $mode in
    --check) options="-PATH= --quiet --utf8" ;;
    --restore) options="-PATH= --original --dry-run" ;;
    --build-standalone) options="--output= --path= --quiet --ask --base= --force --help" ;;
    --from-utf8) options="--vc --g3 --glyphs=" ;;
    --diff) options="-PATH= --name= --utf8 --glyphs=" ;;
    *) options="-FILE= -PATH= -QUIET=1 -ASK=1 --dry-run --utf8 --glyphs= --check --restore --build-standalone
                --from-utf8 --diff --help -h --version" ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    # Options that take their value behind "=" go on without a space.
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi

  compopt -o filenames 2>/dev/null
  case $mode in
    --check | --build-standalone) COMPREPLY=($(compgen -f -X '!*.[sS][kK][rR]' -- "$cur") $(compgen -d -- "$cur")) ;;
    --diff) COMPREPLY=($(compgen -f -X '!*.[gG][xX][tT]' -- "$cur") $(compgen -d -- "$cur")) ;;
    --restore) COMPREPLY=($(compgen -W "american french german italian spanish" -- "$cur")) ;;
    *) COMPREPLY=($(compgen -f -- "$cur")) ;;
  esac
}

_lingofix_tools() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == -* ]]; then
    local options="--help --utf8 --glyphs="
    [[ ${COMP_WORDS[0]##*/} == gxt-make ]] && options+=" --vc --g3"
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _lingofix lingofix
complete -F _lingofix_tools gxt-dump gxt-make
